/*
 * Drives the password generator window through its three pages: the standard page fed by mouse
 * movement, the advanced page with templates and weights, and the passphrase page. Most tests set
 * the database policy, the stored templates or the program options first and then open the window,
 * since it reads them while opening. They then work its controls or call its handlers and look at
 * the fields, the database and the message boxes. The last group goes through the installed
 * generator and checks which options are stored on OK and that cancelling stores nothing.
 */
#include "tools/RandPass.h"

#include "ui_RandPass.h"
#include "ui_SaveTemplate.h"

#include "tests/tools/GeneratorFixture.h"

#include "core/common/Exceptions.h"
#include "core/common/WipingString.h"
#include "core/model/GenTemplates.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/options/ProgramOptions.h"
#include "tools/SaveTemplate.h"

#include <QLineEdit>
#include <QMenu>

namespace sv {
namespace {

// Holds the helpers that open the window, fill the database and move over the matrix, so that a
// test states just its own conditions.
class RandPassTest : public test::GeneratorTest
{
protected:
    // A view passed in wins; otherwise an entry brings the view of its own database, and without
    // an entry the active view is used, which may be null. The movement delay is set to zero
    // before Prepare, so moves follow each other without waiting.
    std::unique_ptr<TfrmRandPass> Open(TInfo2Item* entry = nullptr, const QString& password = {},
                                       IEntryEditorView* view = nullptr)
    {
        if (!view)
            view = entry ? m_views->ViewOf(*entry) : m_views->ActiveView();
        auto form = std::make_unique<TfrmRandPass>(nullptr, false, view, entry, password, m_random);
        form->MovementDelay = [] { return 0; };
        form->Prepare();
        return form;
    }

    // The identifier is made different from the name, so a test can see that a template kept its
    // identity after being renamed.
    TGenTemplate* AddTemplate(TPassFile& database, const QString& name, int length)
    {
        TGenTemplate* stored = database.GenTemplates().Add();
        stored->ID = name + QStringLiteral("-id");
        stored->TemplateName = name;
        stored->MaxLength = length;
        return stored;
    }

    TInfo2Item* AddEntry(TPassFile& database) { return database.Passwords().AddNewItem(icPassword); }

    void Move(TfrmRandPass& form, int times)
    {
        MoveOver(
            form.MatrixGenerator(), [&form] { return form.Moving(); }, times);
    }
};

// Without a view there is no database, which leaves the three built-in templates and no policy to
// tick.
TEST_F(RandPassTest, WithoutDatabaseOnlyBuiltInTemplatesAndNothingSaved)
{
    m_views->Active = nullptr;
    auto form = Open();
    Ui::TfrmRandPass& ui = form->Form();
    EXPECT_EQ(ui.cbTemplate->count(), 3);
    EXPECT_FALSE(ui.chkSP->isEnabled());
    EXPECT_FALSE(ui.chkSP->isChecked());
    EXPECT_FALSE(ui.btnSaveTemplate->isEnabled());
    test::TModalDialogCounter dialogs;
    // The handlers are called directly because a disabled button ignores clicks; they have to
    // refuse on their own. Events are processed before counting, so a dialog opened with a delay
    // would be noticed.
    form->btnSaveTemplateClick();
    form->btnDeleteTemplateClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.Opened(), 0);
}

// Without a handed-in password the default template is chosen; with one, the settings are deduced
// from it, here a length of 11 characters. OK copies to the clipboard, as there is no entry to
// receive the password.
TEST_F(RandPassTest, OpeningWithoutEntryChoosesTemplateAndCopyCaption)
{
    auto blank = Open();
    EXPECT_EQ(blank->Form().cbTemplate->currentIndex(), kTemplateDefault);
    EXPECT_EQ(blank->Form().btnOK->text(), QStringLiteral("Copy to Clipboard"));
    auto handed = Open(nullptr, QStringLiteral("Xqwert0789#"));
    EXPECT_EQ(handed->Form().cbTemplate->currentIndex(), kTemplateDeduce);
    EXPECT_EQ(handed->Form().seMaxLength2->value(), 11);

    AddTemplate(m_view.Database, QStringLiteral("Bank"), 30);
    // The last used template is found despite the different case and takes precedence over
    // deduction: the length is 30, not 11.
    ProgramOptions.LastRndTemplate = QStringLiteral("bank");
    auto last = Open(nullptr, QStringLiteral("Xqwert0789#"));
    EXPECT_EQ(last->Form().cbTemplate->currentIndex(), kFirstStoredTemplate);
    EXPECT_EQ(last->Form().seMaxLength2->value(), 30);
}

// The entry points past the stored templates and names one that does not exist, so the default
// applies. Once a last used template is known, it is preferred to the default.
TEST_F(RandPassTest, OpeningForEntryFallsBackFromMissingTemplate)
{
    AddTemplate(m_view.Database, QStringLiteral("Bank"), 30);
    TInfo2Item* entry = AddEntry(m_view.Database);
    entry->RndType = kFirstStoredTemplate + 4;
    entry->RndCustom = QStringLiteral("Gone");
    auto form = Open(entry);
    EXPECT_EQ(form->Form().cbTemplate->currentIndex(), kTemplateDefault);
    EXPECT_EQ(form->Form().btnOK->text(), QStringLiteral("OK"));

    ProgramOptions.LastRndTemplate = QStringLiteral("Bank");
    EXPECT_EQ(Open(entry)->Form().cbTemplate->currentIndex(), kFirstStoredTemplate);

    // Custom settings noted in the entry need no stored template, so they win over the last used
    // one.
    entry->RndType = kTemplateCustom;
    EXPECT_EQ(Open(entry)->Form().cbTemplate->currentIndex(), kTemplateCustom);
}

// The options ask for the advanced page, which beginner mode hides, so the standard page opens
// instead. The second window shows that this fallback did not overwrite the remembered page.
TEST_F(RandPassTest, BeginnerModeHidesAdvancedPage)
{
    ProgramOptions.Mode = 1;
    ProgramOptions.DizGeneratorTab = TfrmRandPass::pgAdvanced;
    auto form = Open();
    EXPECT_FALSE(form->Form().PageControl1->isTabVisible(TfrmRandPass::pgAdvanced));
    EXPECT_EQ(form->ActivePage(), TfrmRandPass::pgStandard);
    ProgramOptions.Mode = 0;
    auto expert = Open();
    EXPECT_TRUE(expert->Form().PageControl1->isTabVisible(TfrmRandPass::pgAdvanced));
    EXPECT_EQ(expert->ActivePage(), TfrmRandPass::pgAdvanced);
}

TEST_F(RandPassTest, StandardPageStopsAtLengthAndWithoutClasses)
{
    // The policy is turned off so that it cannot raise the length of 6 or lock the character
    // classes.
    m_view.Database.PolicyForce = false;
    ProgramOptions.LengthDizGenerator = 6;
    auto form = Open();
    Ui::TfrmRandPass& ui = form->Form();
    EXPECT_EQ(ui.MaxCharEd->value(), 6);
    // Nine moves for six characters: the surplus must not lengthen the password. The characters
    // are printable ASCII without the space, less those excluded by default.
    Move(*form, 9);
    EXPECT_EQ(ui.edtPassword->text().size(), 6);
    for (const QChar c : ui.edtPassword->text()) {
        EXPECT_GE(c.unicode(), 33);
        EXPECT_LE(c.unicode(), 126);
        EXPECT_FALSE(DefaultExcludeText().contains(c));
    }
    EXPECT_TRUE(ui.btnOK->isEnabled());
    ui.btnClear->click();
    EXPECT_TRUE(ui.edtPassword->text().isEmpty());
    // Clearing must also empty the matrix's record of used characters, not just the text field.
    EXPECT_FALSE(form->MatrixGenerator().Matrix().UsedChars().any());

    // The four clicks untick the classes one after another. With no class left the matrix stops,
    // and further moves add nothing.
    for (QCheckBox* box : {ui.chkLowercase, ui.chkUpperCase, ui.chkBoxNumbers, ui.chkSpecialChr})
        box->click();
    EXPECT_FALSE(form->MatrixGenerator().Matrix().Started());
    Move(*form, 3);
    EXPECT_TRUE(ui.edtPassword->text().isEmpty());
    EXPECT_FALSE(ui.btnOK->isEnabled());
}

// The code of Ł is 0x141, whose low byte is 0x41, the letter A. Cutting it to one byte would
// exclude A by mistake, while x must still be excluded.
TEST_F(RandPassTest, ExclusionIgnoresCharactersAboveLatin1)
{
    m_view.Database.PolicyForce = false;
    auto form = Open();
    Ui::TfrmRandPass& ui = form->Form();
    ui.edtExcludeBad->setText(QStringLiteral(u"Łx"));
    // Two clicks leave the class as it was but run the box's handler twice, after the exclusion
    // text has been changed.
    ui.chkLowercase->click();
    ui.chkLowercase->click();
    const TCustomCharSet& bad = form->MatrixGenerator().FBadChars();
    EXPECT_FALSE(bad.test('A'));
    EXPECT_TRUE(bad.test('x'));
    EXPECT_TRUE(form->MatrixGenerator().Matrix().Alphabet().contains('A'));
}

// The dictionary is filled with the 26 single letters. A password found to consist of words must
// not be accepted or copied, yet it can still be cleared.
TEST_F(RandPassTest, DictionaryWordKeepsStandardOkDisabled)
{
    m_view.Database.PolicyForce = false;
    for (char c = 'a'; c <= 'z'; ++c)
        m_tools->Dictionary << QString(QLatin1Char(c));
    ProgramOptions.LengthDizGenerator = 3;
    auto form = Open();
    // Lower case only: every character is a word of the dictionary.
    form->Form().chkUpperCase->click();
    form->Form().chkBoxNumbers->click();
    form->Form().chkSpecialChr->click();
    Move(*form, 3);
    ASSERT_EQ(form->Form().edtPassword->text().size(), 3);
    EXPECT_FALSE(form->Form().btnOK->isEnabled());
    EXPECT_FALSE(form->Form().btnCopyToClipboard->isEnabled());
    EXPECT_TRUE(form->Form().btnClear->isEnabled());
}

// The policy selects groups 1 and 4, which are lower case and digits, so those boxes are ticked
// and locked while upper case stays off. Its minimum of 12 wins over the eight characters of the
// handed-in password.
TEST_F(RandPassTest, PolicyBoxRaisesLengthToMinimum)
{
    m_view.Database.PolicyForce = true;
    m_view.Database.PolicyMinLength = 12;
    m_view.Database.PolicySelectedGroups = 1 | 4;
    auto form = Open(nullptr, QStringLiteral("abcdefgh"));
    Ui::TfrmRandPass& ui = form->Form();
    EXPECT_TRUE(ui.chkSP->isChecked());
    EXPECT_EQ(ui.MaxCharEd->value(), 12);
    EXPECT_TRUE(ui.chkLowercase->isChecked());
    EXPECT_FALSE(ui.chkLowercase->isEnabled());
    EXPECT_FALSE(ui.chkUpperCase->isChecked());
    EXPECT_TRUE(ui.chkBoxNumbers->isChecked());
    // A length below the policy's minimum is put back to 12 at once.
    ui.MaxCharEd->setValue(5);
    EXPECT_EQ(ui.MaxCharEd->value(), 12);
    ui.chkSP->click();
    // Unticked, the handed-in password's length applies once it has five characters.
    EXPECT_EQ(ui.MaxCharEd->value(), 8);
    EXPECT_TRUE(ui.chkLowercase->isEnabled());
}

// One group is selected, so a password has lower case letters alone. It fails a demand for two
// groups and passes a demand for one. The failure shows just in the disabled OK button, without a
// message box.
TEST_F(RandPassTest, PolicyBoxAsksTheDatabasePolicySilently)
{
    m_view.Database.PolicyForce = true;
    m_view.Database.PolicyMinLength = 5;
    m_view.Database.PolicySelectedGroups = 1;
    m_view.Database.PolicyIncludeAtLeast = true;
    for (const int groups : {2, 1}) {
        m_view.Database.PolicyMinGroups = groups;
        auto form = Open();
        Move(*form, 5);
        ASSERT_EQ(form->Form().edtPassword->text().size(), 5);
        EXPECT_EQ(form->Form().btnOK->isEnabled(), groups == 1) << groups;
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The entry belongs to a database that is not the active one. Policy and templates must come from
// the entry's database: the box is unticked, and the fourth item, after the three built-in ones,
// is "Second".
TEST_F(RandPassTest, EntryOfBackgroundDatabaseTakesItsPolicyAndTemplates)
{
    test::TFakeEditorView second;
    second.Database.PolicyForce = false;
    m_view.Database.PolicyForce = true;
    AddTemplate(second.Database, QStringLiteral("Second"), 20);
    AddTemplate(m_view.Database, QStringLiteral("Front"), 20);
    m_views->All = {&m_view, &second};
    TInfo2Item* entry = AddEntry(second.Database);
    auto form = Open(entry);
    Ui::TfrmRandPass& ui = form->Form();
    EXPECT_FALSE(ui.chkSP->isChecked());
    EXPECT_TRUE(ui.chkSP->isEnabled());
    ASSERT_EQ(ui.cbTemplate->count(), 4);
    EXPECT_EQ(ui.cbTemplate->itemText(3), QStringLiteral("Second"));
}

// The typed name is trimmed and compared without regard to case, so "  BANK " hits the stored
// "Bank". That template is updated in place: same identifier, new spelling, and length 40 instead
// of 30.
TEST_F(RandPassTest, SavingInOtherCaseKeepsIdentifierAndTakesSpelling)
{
    TGenTemplate* stored = AddTemplate(m_view.Database, QStringLiteral("Bank"), 30);
    auto form = Open();
    Ui::TfrmRandPass& ui = form->Form();
    ui.seMaxLength2->setValue(40);
    // The handler is set first, since the save call below waits for the prompt to close.
    test::WhenModalOpens<TfrmSaveTemplate>([](TfrmSaveTemplate& prompt) {
        EXPECT_FALSE(prompt.Form().btnOK->isEnabled());
        prompt.Form().cbTemplate->setEditText(QStringLiteral("  BANK "));
        prompt.Form().btnOK->click();
    });
    form->btnSaveTemplateClick();
    ASSERT_EQ(m_view.Database.GenTemplates().Count(), 1);
    EXPECT_EQ(stored->ID, QStringLiteral("Bank-id"));
    EXPECT_EQ(stored->TemplateName, QStringLiteral("BANK"));
    EXPECT_EQ(stored->MaxLength, 40);
    EXPECT_EQ(ui.cbTemplate->currentIndex(), kFirstStoredTemplate);
    EXPECT_EQ(ui.cbTemplate->currentText(), QStringLiteral("BANK"));
    EXPECT_TRUE(m_view.IsModified);
    EXPECT_TRUE(ui.btnDeleteTemplate->isEnabled());
}

// One name overwrites a stored template and the other adds a new one, so both ways of saving are
// refused. The stored length stays 30, nothing is added, the database is not marked as modified,
// and the server's answer is shown once per attempt.
TEST_F(RandPassTest, RefusedServerSaveLeavesTemplatesAsTheyWere)
{
    m_view.File.Location = flDIZServer;
    m_server->Mode = test::FakeServerItems::Refuse;
    TGenTemplate* stored = AddTemplate(m_view.Database, QStringLiteral("Bank"), 30);
    auto form = Open();
    form->Form().seMaxLength2->setValue(40);
    for (const char* name : {"Bank", "New"}) {
        test::WhenModalOpens<TfrmSaveTemplate>([name](TfrmSaveTemplate& prompt) {
            prompt.Form().cbTemplate->setEditText(QString::fromLatin1(name));
            prompt.Form().btnOK->click();
        });
        form->btnSaveTemplateClick();
    }
    ASSERT_EQ(m_view.Database.GenTemplates().Count(), 1);
    EXPECT_EQ(stored->MaxLength, 30);
    EXPECT_EQ(m_boxes.Texts(), QStringList({m_server->Response, m_server->Response}));
    EXPECT_FALSE(m_view.IsModified);
}

// Index 4 is the second stored template, after the three built-in ones and "One". A refused
// question deletes nothing. After the deletion the selection goes to the custom entry, although
// "One" is still in the list, and that entry cannot be deleted.
TEST_F(RandPassTest, DeletingLastTemplateSelectsEntryZero)
{
    AddTemplate(m_view.Database, QStringLiteral("One"), 30);
    AddTemplate(m_view.Database, QStringLiteral("Two"), 30);
    auto form = Open();
    Ui::TfrmRandPass& ui = form->Form();
    ui.cbTemplate->setCurrentIndex(4);
    form->cbTemplateChange();
    m_boxes.Answer(false);
    form->btnDeleteTemplateClick();
    EXPECT_EQ(m_view.Database.GenTemplates().Count(), 2);
    m_boxes.Answer(true);
    form->btnDeleteTemplateClick();
    ASSERT_EQ(m_view.Database.GenTemplates().Count(), 1);
    EXPECT_EQ(ui.cbTemplate->count(), 4);
    EXPECT_EQ(ui.cbTemplate->currentIndex(), kTemplateCustom);
    EXPECT_FALSE(ui.btnDeleteTemplate->isEnabled());
    EXPECT_TRUE(m_view.IsModified);
}

// "aa" offers a single distinct character where two are needed. The earlier password stays in the
// field, exactly one message appears, and the button is enabled again for another try.
TEST_F(RandPassTest, GenerationFailureKeepsPasswordAndShowsOneBox)
{
    auto form = Open();
    Ui::TfrmRandPass& ui = form->Form();
    ui.edtPassword2->setText(QStringLiteral("previous"));
    ui.rbUseOnly->click();
    ui.edtUseOnly->setText(QStringLiteral("aa"));
    form->btnGenerateClick();
    EXPECT_EQ(ui.edtPassword2->text(), QStringLiteral("previous"));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Password Generator"));
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("Could not generate password under the current conditions.\n"
                                                      "Please define at least two different characters."));
    EXPECT_TRUE(ui.btnGenerate->isEnabled());
}

// Generating for an entry notes the template used both in the entry and in the program options,
// where the next opening finds it.
TEST_F(RandPassTest, GenerationNotesTemplateAndRoundsMenuTicks)
{
    TInfo2Item* entry = AddEntry(m_view.Database);
    AddTemplate(m_view.Database, QStringLiteral("Bank"), 12);
    auto form = Open(entry);
    Ui::TfrmRandPass& ui = form->Form();
    ui.PageControl1->setCurrentIndex(TfrmRandPass::pgAdvanced);
    ui.cbTemplate->setCurrentIndex(kFirstStoredTemplate);
    form->cbTemplateChange();
    form->RoundsMenu().actions()[1]->trigger();
    EXPECT_EQ(form->Rounds(), 5);
    // The ticks are brought up to date when the menu is about to show, so the signal is sent by
    // hand instead of opening the menu.
    emit form->RoundsMenu().aboutToShow();
    EXPECT_TRUE(form->RoundsMenu().actions()[1]->isChecked());
    EXPECT_FALSE(form->RoundsMenu().actions()[2]->isChecked());
    form->btnGenerateClick();
    EXPECT_EQ(ui.edtPassword2->text().size(), 12);
    EXPECT_EQ(entry->RndType, kFirstStoredTemplate);
    EXPECT_EQ(entry->RndCustom, QStringLiteral("Bank"));
    EXPECT_EQ(ProgramOptions.LastRndTemplate, QStringLiteral("Bank"));
    EXPECT_TRUE(ui.btnOK->isEnabled());
}

// Four words are joined by three separators, so splitting at + gives four parts. OK depends on the
// page having text: it is off before generating and off again after clearing.
TEST_F(RandPassTest, PassphrasePageJoinsPronounceableWords)
{
    ProgramOptions.DizGeneratorTab = TfrmRandPass::pgPassphrase;
    ProgramOptions.WordsDizGenerator = 4;
    ProgramOptions.SeparatorDizGenerator = QStringLiteral("+");
    auto form = Open();
    Ui::TfrmRandPass& ui = form->Form();
    EXPECT_FALSE(ui.btnOK->isEnabled());
    ui.cbLanguage->setCurrentIndex(3);
    ui.btnGenPhrase->click();
    EXPECT_EQ(ui.memPassphrase->toPlainText().split(QLatin1Char('+')).size(), 4);
    EXPECT_TRUE(ui.btnOK->isEnabled());
    EXPECT_EQ(form->ResultPassword(), ui.memPassphrase->toPlainText());
    ui.btnClearPhrase->click();
    EXPECT_FALSE(ui.btnOK->isEnabled());
}

// A word list that cannot be opened must end in one message box and leave the existing phrase
// alone, without the exception leaving the handler.
TEST_F(RandPassTest, MissingWordListShowsFileError)
{
    ProgramOptions.DizGeneratorTab = TfrmRandPass::pgPassphrase;
    auto form = Open();
    // The return type is written out because the body just throws; it would otherwise be deduced
    // as void.
    form->SetWordListLoader([](const QString& fileName) -> const QStringList& {
        throw EFOpenError(fileName, QStringLiteral("No such file or directory"));
    });
    form->Form().cbLanguage->setCurrentIndex(2);
    form->Form().memPassphrase->setPlainText(QStringLiteral("kept"));
    form->btnGenPhraseClick();
    EXPECT_EQ(form->Form().memPassphrase->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
}

// The weights of a template are taken over exactly as stored. A slider moved by the user shares
// out the rest instead: 100 less 50 leaves 50 for three classes, and 16.67 rounds to 17 for each.
// The weight of the additional characters, 20, is not part of this sharing.
TEST_F(RandPassTest, WeightsFollowTheChangedBoxButNotAnAppliedTemplate)
{
    TGenTemplate* stored = AddTemplate(m_view.Database, QStringLiteral("Spread"), 20);
    stored->Additional = true;
    stored->LowerPos = 30;
    stored->UpperPos = 25;
    stored->NumbersPos = 20;
    stored->SpecialPos = 15;
    stored->AdditionalPos = 10;
    auto form = Open();
    Ui::TfrmRandPass& ui = form->Form();
    ui.cbTemplate->setCurrentIndex(kFirstStoredTemplate);
    form->cbTemplateChange();
    EXPECT_EQ(form->AdvancedOptions().Weights, (TWeights{30, 25, 20, 15, 10}));

    ui.cbTemplate->setCurrentIndex(kTemplateDefault);
    form->cbTemplateChange();
    ui.trLower->setValue(50);
    EXPECT_EQ(form->AdvancedOptions().Weights, (TWeights{50, 17, 17, 17, 20}));
}

// Ticking the additional characters enables their weight and their text. Switching to a fixed set
// of characters disables the class controls, even the additional text whose box is still ticked.
TEST_F(RandPassTest, ModeSwitchEnablesItsControls)
{
    auto form = Open();
    Ui::TfrmRandPass& ui = form->Form();
    EXPECT_TRUE(ui.chkLower->isEnabled());
    EXPECT_FALSE(ui.edtUseOnly->isEnabled());
    EXPECT_FALSE(ui.trAdditional->isEnabled());
    EXPECT_FALSE(ui.edtAdditional->isEnabled());
    ui.chkAdditional->click();
    EXPECT_TRUE(ui.trAdditional->isEnabled());
    EXPECT_TRUE(ui.edtAdditional->isEnabled());
    ui.rbUseOnly->click();
    EXPECT_TRUE(ui.edtUseOnly->isEnabled());
    for (QWidget* control : std::initializer_list<QWidget*>{ui.chkLower, ui.trLower, ui.chkForceAll, ui.edtAdditional})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

// If Ł were cut to its low byte it would remove the A. That would leave B alone, and generation
// would fail with a message for want of a second character.
TEST_F(RandPassTest, UseOnlyExclusionIgnoresCharactersAboveLatin1)
{
    auto form = Open();
    Ui::TfrmRandPass& ui = form->Form();
    ui.rbUseOnly->click();
    ui.edtUseOnly->setText(QStringLiteral("AB"));
    ui.chkExclude2->setChecked(true);
    ui.edtExcludeBad2->setText(QStringLiteral(u"Ł"));
    ui.seMaxLength2->setValue(8);
    form->btnGenerateClick();
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(ui.edtPassword2->text().size(), 8);
    EXPECT_TRUE(ui.edtPassword2->text().contains(QLatin1Char('A')));
}

// The database remembers whether passwords are shown, and the window starts accordingly. The
// button's caption names what the next click does, so it reads "Hide" while the text is readable.
TEST_F(RandPassTest, RememberedShowingAndPageKeywords)
{
    m_view.Database.LastShowEditPass = true;
    auto shown = Open();
    EXPECT_EQ(shown->Form().edtPassword->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(shown->Form().sbtnShowText2->text(), QStringLiteral("Hide"));
    shown->Form().sbtnShowText2->click();
    EXPECT_EQ(shown->Form().edtPassword2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(shown->Form().sbtnShowText2->text(), QStringLiteral("Show"));

    m_view.Database.LastShowEditPass = false;
    auto masked = Open();
    EXPECT_EQ(masked->Form().edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(masked->Form().sbtnShowText->text(), QStringLiteral("Show"));
    const char* const keywords[] = {"password-generator-standard", "advanced-password-generator",
                                    "password-generator-passphrase"};
    // The pages are visited out of order to show that the help keyword follows the current page
    // and not the order of visits.
    for (int page : {2, 0, 1}) {
        masked->Form().PageControl1->setCurrentIndex(page);
        EXPECT_EQ(masked->HelpKeyword(), QString::fromLatin1(keywords[page]));
    }
}

// The entry lies in the database behind the active one, so its view must be found by ownership and
// not by activity. An item that belongs to no database has no view.
TEST(EditorViews, EntryFindsTheViewOfItsDatabase)
{
    test::TFakeEditorView front;
    test::TFakeEditorView back;
    const auto views = MakeEditorViews([&front] { return &front; },
                                       [&] {
                                           return std::vector<IEntryEditorView*>{&front, &back};
                                       });
    TInfo2Item* entry = back.Database.Passwords().AddNewItem(icPassword);
    EXPECT_EQ(views->ActiveView(), &front);
    EXPECT_EQ(views->ViewOf(*entry), &back);
    const TInfo2Item loose;
    EXPECT_EQ(views->ViewOf(loose), nullptr);
}

// Through the program's seam, OK stores the options of the active page only.
class RandPassSeamTest : public RandPassTest
{
protected:
    // The random source belongs to the base fixture and is therefore ready when the generator is
    // created with it.
    RandPassSeamTest() : m_install(SetPasswordGenerator, CreatePasswordGenerator(m_random)) {}
    test::TScopedInstall<IPasswordGenerator> m_install;
};

// The settings of a user's template belong to the template, so OK must not write them into the
// general options.
TEST_F(RandPassSeamTest, OkOnAdvancedWithUserTemplateStoresNothing)
{
    AddTemplate(m_view.Database, QStringLiteral("Bank"), 12);
    ProgramOptions.DizGeneratorTab = TfrmRandPass::pgAdvanced;
    ProgramOptions.LastRndTemplate = QStringLiteral("Bank");
    const TProgramOptions before = ProgramOptions;
    test::WhenModalOpens<TfrmRandPass>([](TfrmRandPass& form) {
        // The box is flipped from whatever it was, so storing it by mistake would show up against
        // the copy taken before.
        form.Form().chkNoConsequtive->setChecked(!form.Form().chkNoConsequtive->isChecked());
        form.btnGenerateClick();
        form.Form().btnOK->click();
    });
    TWipingString password(QStringLiteral("old"));
    ASSERT_TRUE(ExecutePasswordGenerator(nullptr, password));
    EXPECT_EQ(password.Text().size(), 12);
    EXPECT_EQ(ProgramOptions.NoConsecutive, before.NoConsecutive);
    EXPECT_EQ(ProgramOptions.LengthDizGenerator2, before.LengthDizGenerator2);
}

// The entry asks for custom settings, so the window opens with them and OK does store the length
// and the excluded characters. The advanced page is remembered as well.
TEST_F(RandPassSeamTest, OkOnAdvancedWithCustomSettingsStoresThem)
{
    ProgramOptions.DizGeneratorTab = TfrmRandPass::pgAdvanced;
    TInfo2Item* entry = AddEntry(m_view.Database);
    entry->RndType = kTemplateCustom;
    test::WhenModalOpens<TfrmRandPass>([](TfrmRandPass& form) {
        form.Form().seMaxLength2->setValue(33);
        form.Form().edtExcludeBad2->setText(QStringLiteral("xyz"));
        form.btnGenerateClick();
        form.Form().btnOK->click();
    });
    TWipingString password;
    ASSERT_TRUE(ExecutePasswordGenerator(nullptr, password, entry));
    EXPECT_EQ(password.Text().size(), 33);
    EXPECT_EQ(ProgramOptions.LengthDizGenerator2, 33);
    EXPECT_EQ(RunExcludeText(), QStringLiteral("xyz"));
    EXPECT_EQ(ProgramOptions.DizGeneratorTab, TfrmRandPass::pgAdvanced);
}

// Nine words are set and a phrase is generated before Escape, so there is something to lose. The
// caller's password and the option of five words must both survive.
TEST_F(RandPassSeamTest, CancelKeepsPasswordAndOptions)
{
    ProgramOptions.DizGeneratorTab = TfrmRandPass::pgPassphrase;
    test::WhenModalOpens<TfrmRandPass>([](TfrmRandPass& form) {
        form.Form().seWords->setValue(9);
        form.Form().cbLanguage->setCurrentIndex(3);
        form.btnGenPhraseClick();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    TWipingString password(QStringLiteral("old"));
    EXPECT_FALSE(ExecutePasswordGenerator(nullptr, password));
    EXPECT_EQ(password.Text(), QStringLiteral("old"));
    EXPECT_EQ(ProgramOptions.WordsDizGenerator, 5);
}

// Eight moves fill the eight characters, which enables OK. The click unticks the special
// characters, and the option stored afterwards has to be false.
TEST_F(RandPassSeamTest, OkOnStandardStoresStandardOptions)
{
    m_view.Database.PolicyForce = false;
    ProgramOptions.DizGeneratorTab = TfrmRandPass::pgStandard;
    test::WhenModalOpens<TfrmRandPass>([this](TfrmRandPass& form) {
        form.MovementDelay = [] { return 0; };
        form.Form().MaxCharEd->setValue(8);
        form.Form().chkSpecialChr->click();
        Move(form, 8);
        form.Form().btnOK->click();
    });
    TWipingString password;
    ASSERT_TRUE(ExecutePasswordGenerator(nullptr, password));
    EXPECT_EQ(password.Text().size(), 8);
    EXPECT_EQ(ProgramOptions.LengthDizGenerator, 8);
    EXPECT_FALSE(ProgramOptions.SpecialDizGenerator);
}

} // namespace
} // namespace sv
