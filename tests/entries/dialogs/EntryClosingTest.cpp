/*
 * Drives the entry dialog through its tabs, close query, server calls, duplicate check and
 * actions, and compares what the form shows with what the entry holds afterwards. A typical test
 * prepares an entry in m_view.Database, opens it with Modify or New and passes a handler that
 * works on the live form. Inside the handler, done() runs the close query, and isVisible() right
 * after it tells whether the dialog refused to close. Message boxes, the server, the password
 * generator and the process starter are replaced by recorders that a test can script beforehand.
 * ProgramOptions is shared by the whole process, so it is set before the dialog opens and put back
 * by the fixture.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "core/common/WipingString.h"
#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/SelectEntry.h"
#include "services/datamodule/PolicyDialogs.h"
#include "services/globals/WindowMessages.h"
#include "services/launchers/ProcessStarter.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/DisplayTexts.h"
#include "tests/services/support/FakeNeighbours.h"
#include "tests/services/support/FakePolicyDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

namespace sv {
namespace {

using test::EntryDialogTest;
using test::FakeServerItems;
using test::kFixedNow;

// Beginner or expert mode for one test, without a password policy unless the test sets one.
class EntryClosing : public EntryDialogTest
{
protected:
    // With the policy and the dictionary check off, short passwords such as "x" raise no question
    // in tests that are about something else.
    EntryClosing()
    {
        m_view.Database.PolicyForce = false;
        m_view.Database.DictionaryCheck = false;
    }
    // ProgramOptions outlives the test, so a mode or default sequence left behind would change the
    // outcome of the tests that run later. A test that changes a further option has to restore it
    // as well.
    ~EntryClosing() override
    {
        ProgramOptions.Mode = m_mode;
        ProgramOptions.ExpiryMode = m_expiryMode;
        ProgramOptions.DefaultSequence = m_sequence;
    }

    // Tells whether the tab of the named page is visible, which is not the same as being the
    // current one. A page that is not in the tab widget gets index -1 and counts as hidden.
    static bool Shown(TfrmNewModPasswd& form, const char* page)
    {
        return form.PageControl1()->isTabVisible(form.PageControl1()->indexOf(form.Page(page)));
    }

    // These initialisers run before the test body, so they hold the values from before the test
    // changed anything.
    std::int32_t m_mode = ProgramOptions.Mode;
    std::int32_t m_expiryMode = ProgramOptions.ExpiryMode;
    QString m_sequence = ProgramOptions.DefaultSequence;
};

// ---- Tabs

struct TTabCase
{
    const char* Name;
    TInfoClass Type;
    bool Beginner;
    // Used for icCustom alone, where it goes into the UseTabs of the template made for the entry.
    quint32 TemplateTabs;
    // The expected pages in the order of kPages, as the lists are compared element by element.
    QStringList Shown;
};

class TabVisibility : public EntryClosing, public ::testing::WithParamInterface<TTabCase>
{};

// The pages that are looked at, in the order in which the expected lists name them. A page missing
// here would go unnoticed whether it is visible or not.
const char* const kPages[] = {"tsGeneral",       "tsTemplate", "tsAdditional",  "tsConditional", "tsFields",  "tsTANs",
                              "tsEncryptedFile", "tsURLs",     "tsAttachments", "tsVersions",    "tsSecurity"};

TEST_P(TabVisibility, FollowsTheTypeTheModeAndTheTemplateFlags)
{
    const TTabCase& c = GetParam();
    ProgramOptions.Mode = c.Beginner ? 1 : 0;
    TInfo2Item* entry = AddEntry(c.Type);
    // A custom entry takes its tabs from a template, which it names by fingerprint. The template
    // therefore has to be in InfoTemplates before the dialog opens.
    if (c.Type == icCustom) {
        TInfo2Item* entryTemplate = m_view.Database.InfoTemplates().AddNewItem(icCustom);
        entryTemplate->IsTemplate = true;
        entryTemplate->UseTabs = c.TemplateTabs;
        entry->InfoTemplate = entryTemplate->FingerPrint;
    }
    Modify(*entry, [&](TfrmNewModPasswd& form) {
        QStringList shown;
        for (const char* page : kPages)
            if (Shown(form, page))
                shown << QString::fromLatin1(page);
        EXPECT_EQ(shown, c.Shown);
    });
}

// The expert cases share General, Conditional and Security; the rest depends on the type. Beginner
// mode leaves General alone, except that an encrypted file keeps its own tab. For custom entries
// the mask counts: 161 is 128 + 32 + 1, so of the bits in 1 | 2 | 8 | 64 it has just the 1, and
// the TANs, URLs and Attachments tabs of CustomAll are missing. CustomBeginner uses that same full
// mask and shows that the mode wins over the template.
INSTANTIATE_TEST_SUITE_P(
    Types, TabVisibility,
    ::testing::Values(
        TTabCase{"PasswordExpert",
                 icPassword,
                 false,
                 0,
                 {"tsGeneral", "tsAdditional", "tsConditional", "tsFields", "tsTANs", "tsURLs", "tsAttachments",
                  "tsVersions", "tsSecurity"}},
        TTabCase{"PasswordBeginner", icPassword, true, 0, {"tsGeneral"}},
        TTabCase{"EncryptedFileBeginner", icEncryptedFile, true, 0, {"tsGeneral", "tsEncryptedFile"}},
        TTabCase{"EncryptedFileExpert",
                 icEncryptedFile,
                 false,
                 0,
                 {"tsGeneral", "tsConditional", "tsEncryptedFile", "tsSecurity"}},
        TTabCase{"CreditCard",
                 icCreditCard,
                 false,
                 0,
                 {"tsGeneral", "tsAdditional", "tsConditional", "tsURLs", "tsVersions", "tsSecurity"}},
        TTabCase{
            "Passkey", icPasskey, false, 0, {"tsGeneral", "tsConditional", "tsURLs", "tsAttachments", "tsSecurity"}},
        TTabCase{"Custom161",
                 icCustom,
                 false,
                 161,
                 {"tsGeneral", "tsAdditional", "tsConditional", "tsVersions", "tsSecurity"}},
        TTabCase{"CustomAll",
                 icCustom,
                 false,
                 1 | 2 | 8 | 64,
                 {"tsGeneral", "tsAdditional", "tsConditional", "tsTANs", "tsURLs", "tsAttachments", "tsVersions",
                  "tsSecurity"}},
        TTabCase{"CustomBeginner", icCustom, true, 1 | 2 | 8 | 64, {"tsGeneral"}}),
    [](const ::testing::TestParamInfo<TTabCase>& info) { return std::string(info.param.Name); });

// The same type is opened twice on the server, without and with an attachment, so the difference
// can only come from the attachment. It is added to the entry before the dialog opens, because the
// check looks at the tabs as they stand after loading.
TEST_F(EntryClosing, AServerDatabaseShowsAttachmentsOnlyWhenTheEntryHasOne)
{
    OnServer();
    TInfo2Item* without = AddEntry(icPassword);
    Modify(*without, [](TfrmNewModPasswd& form) { EXPECT_FALSE(Shown(form, "tsAttachments")); });
    TInfo2Item* with = AddEntry(icPassword);
    with->Attachments().Add()->FileName = QStringLiteral("a.txt");
    Modify(*with, [](TfrmNewModPasswd& form) { EXPECT_TRUE(Shown(form, "tsAttachments")); });
}

TEST_F(EntryClosing, ATemplateKeepsItsTabsInBeginnerMode)
{
    ProgramOptions.Mode = 1;
    TInfo2Item* entryTemplate = m_view.Database.InfoTemplates().AddNewItem(icCustom);
    entryTemplate->IsTemplate = true;
    entryTemplate->ID = QStringLiteral("Shop login");
    // A template being edited is treated differently from an entry based on one: General is
    // hidden, the Template tab takes its place, and beginner mode hides none of the four tabs
    // checked here. The template's ID appears in edtName instead of the description box.
    Modify(*entryTemplate, [](TfrmNewModPasswd& form) {
        EXPECT_FALSE(Shown(form, "tsGeneral"));
        for (const char* page : {"tsTemplate", "tsAdditional", "tsConditional", "tsSecurity"})
            EXPECT_TRUE(Shown(form, page)) << page;
        EXPECT_EQ(Find<QLineEdit>(form, "edtName")->text(), QStringLiteral("Shop login"));
        // Its name is required although its General tab is hidden.
        Find<QLineEdit>(form, "edtName")->setText(QStringLiteral("  "));
        // Two blanks count as no name. The refusal must point to edtName on the Template tab,
        // since a balloon on the hidden General tab could not be seen.
        form.done(QDialog::Accepted);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.LastRefusalControl(), Find<QLineEdit>(form, "edtName"));
        EXPECT_EQ(form.PageControl1()->currentWidget(), form.Page("tsTemplate"));
    });
}

// ---- Loading and writing back the other tabs

TEST_F(EntryClosing, TheAdditionalAndConditionalTabsLoadAndWriteBack)
{
    // The default sequence is expected as the first line of the list, ahead of those of the
    // database. The entry's own "<PASS><ENTER>" stands last and is selected.
    ProgramOptions.DefaultSequence = QStringLiteral("<USER><TAB><PASS><ENTER>");
    TInfo2Item* entry = AddEntry(icPassword);
    entry->Template = QStringLiteral("<PASS><ENTER>");
    // No browser of that name is expected to be found, so the choice falls back to its first line,
    // and accepting then empties CustomBrowser.
    entry->CustomBrowser = QStringLiteral("Gone browser");
    entry->WarnMsg = QStringLiteral("Careful");
    // The stored level 1 ticks rbWarningLevel1, and accepting writes 0. The value written is one
    // less than the number in the button's name, as with rbWarningLevel4, which gives 3 in the
    // test of the critical level.
    entry->WarnLvl = 1;
    entry->SecondEye = true;
    entry->WndTitle = QStringLiteral("Shop - Browser");
    EXPECT_TRUE(Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* sequences = Find<QComboBox>(form, "cbAutoComplete");
        ASSERT_GE(sequences->count(), 2);
        EXPECT_EQ(sequences->itemText(0), QStringLiteral("<USER><TAB><PASS><ENTER>"));
        EXPECT_EQ(sequences->currentText(), QStringLiteral("<PASS><ENTER>"));
        EXPECT_EQ(sequences->currentIndex(), sequences->count() - 1);
        EXPECT_TRUE(Find<QCheckBox>(form, "ckbAutoComplete")->isChecked());
        EXPECT_EQ(Find<QComboBox>(form, "cbBrowser1")->currentIndex(), 0);
        EXPECT_TRUE(Find<QCheckBox>(form, "chkShowWarning")->isChecked());
        EXPECT_TRUE(Find<QRadioButton>(form, "rbWarningLevel1")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(form, "chkSecondEye")->isChecked());
        EXPECT_EQ(Find<QComboBox>(form, "cbWndTitle")->currentText(), QStringLiteral("Shop - Browser"));
        Find<QComboBox>(form, "cbACM")->setCurrentIndex(3);
        form.done(QDialog::Accepted);
    }));
    EXPECT_EQ(entry->Template, QStringLiteral("<PASS><ENTER>"));
    EXPECT_EQ(entry->ACM, acKbd);
    EXPECT_TRUE(entry->CustomBrowser.isEmpty());
    EXPECT_EQ(entry->WarnLvl, 0);
    EXPECT_EQ(entry->WarnMsg, QStringLiteral("Careful"));
}

TEST_F(EntryClosing, AnUntickedSequenceEmptiesTheTemplateAndTheMethod)
{
    // An empty default sequence must not add an empty line at the top of the list.
    ProgramOptions.DefaultSequence.clear();
    TInfo2Item* entry = AddEntry(icPassword);
    entry->Template = QStringLiteral("<PASS>");
    entry->ACM = acCP2;
    EXPECT_TRUE(Modify(*entry, [&](TfrmNewModPasswd& form) {
        // The database's own list and nothing in front of it.
        QStringList expected = m_view.Database.Templates;
        // The entry's sequence is appended only if the database does not list it already, so it
        // appears once in either case.
        if (!expected.contains(QStringLiteral("<PASS>")))
            expected << QStringLiteral("<PASS>");
        auto* sequences = Find<QComboBox>(form, "cbAutoComplete");
        QStringList lines;
        for (int i = 0; i < sequences->count(); ++i)
            lines << sequences->itemText(i);
        EXPECT_EQ(lines, expected);
        // The sequence is still selected in the box when the tick is removed. The tick alone
        // decides: Template is emptied and the method falls back from acCP2 to acDefault.
        Find<QCheckBox>(form, "ckbAutoComplete")->setChecked(false);
        form.done(QDialog::Accepted);
    }));
    EXPECT_TRUE(entry->Template.isEmpty());
    EXPECT_EQ(entry->ACM, acDefault);
}

// Goes through three closes of one dialog. The first fails for the missing message, the second for
// the missing verification text that the critical level asks for, and the third succeeds. Each
// refusal is checked before the missing text is filled in, as the next close replaces
// LastRefusalControl.
TEST_F(EntryClosing, TheCriticalLevelNeedsItsTextsAndKeepsTheVerification)
{
    TInfo2Item* entry = AddEntry(icPassword);
    EXPECT_TRUE(Modify(*entry, [](TfrmNewModPasswd& form) {
        Find<QCheckBox>(form, "chkShowWarning")->setChecked(true);
        form.done(QDialog::Accepted);
        EXPECT_EQ(form.LastRefusalControl(), Find<QPlainTextEdit>(form, "memWarningMessage"));
        EXPECT_EQ(form.LastRefusalText(), QStringLiteral("Please enter a text."));
        Find<QPlainTextEdit>(form, "memWarningMessage")->setPlainText(QStringLiteral("Stop"));
        Find<QRadioButton>(form, "rbWarningLevel4")->setChecked(true);
        EXPECT_TRUE(Find<QLineEdit>(form, "edtWarningVerification")->isEnabled());
        form.done(QDialog::Accepted);
        EXPECT_EQ(form.LastRefusalControl(), Find<QLineEdit>(form, "edtWarningVerification"));
        Find<QLineEdit>(form, "edtWarningVerification")->setText(QStringLiteral("YES"));
        form.done(QDialog::Accepted);
    }));
    EXPECT_EQ(entry->WarnLvl, 3);
    EXPECT_EQ(entry->WarnVerify, QStringLiteral("YES"));
    EXPECT_EQ(entry->WarnMsg, QStringLiteral("Stop"));
}

// The template has three standard kinds and the two named fields PIN and Note; the entry starts
// with a single field "note". The names match without regard to case, so Note reuses that field
// and just PIN is added, which makes 2 fields and not 3.
TEST_F(EntryClosing, ACustomEntryFollowsItsTemplateAndGetsMissingFields)
{
    TInfo2Item* entryTemplate = m_view.Database.InfoTemplates().AddNewItem(icCustom);
    entryTemplate->IsTemplate = true;
    for (TFieldKind kind : {fkURL, fkUser, fkPass})
        entryTemplate->OwnFields().Add()->SetKind(kind);
    TPswField* pin = entryTemplate->OwnFields().Add();
    pin->Name = QStringLiteral("PIN");
    pin->SetValue(QStringLiteral("0000"));
    TPswField* note = entryTemplate->OwnFields().Add();
    note->Name = QStringLiteral("Note");
    note->Type_ = ftMemo;
    TInfo2Item* entry = AddEntry(icCustom);
    entry->InfoTemplate = entryTemplate->FingerPrint;
    TPswField* own = entry->OwnFields().Add();
    own->Name = QStringLiteral("note");
    own->SetValue(QStringLiteral("old"));
    ProgramOptions.Mode = 1;
    EXPECT_TRUE(Modify(*entry, [](TfrmNewModPasswd& form) {
        QStringList rows;
        QLayout* layout = form.lbGeneralContents()->layout();
        // The rows are read from the layout because their order matters: description first, then
        // the kinds in the order of the template. The strength panel sits among them without being
        // a field and is left out.
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* panel = layout->itemAt(i)->widget(); panel && panel->objectName() != "pnlStrength")
                rows << panel->objectName();
        ASSERT_GE(rows.size(), 4);
        EXPECT_EQ(rows.mid(0, 4), (QStringList{"pnledtDescription", "pnledtURL", "pnledtUser", "pnledtPassword"}));
        EXPECT_EQ(form.TemplateControls().size(), 2U);
        // Of the two template controls the one for Note is a QPlainTextEdit, because its type is
        // ftMemo. PIN stays untouched and must arrive with the template's value 0000.
        for (const auto& [field, control] : form.TemplateControls())
            if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
                memo->setPlainText(QStringLiteral("new"));
        form.done(QDialog::Accepted);
    }));
    EXPECT_EQ(entry->OwnFields().Count(), 2);
    EXPECT_EQ(entry->OwnFields().Find(QStringLiteral("Note"))->GetValue(), QStringLiteral("new"));
    EXPECT_EQ(entry->OwnFields().Find(QStringLiteral("PIN"))->GetValue(), QStringLiteral("0000"));
}

TEST_F(EntryClosing, ATemplateWritesItsElementValuesIntoItsOwnProperties)
{
    TInfo2Item* entryTemplate = m_view.Database.InfoTemplates().AddNewItem(icCustom);
    entryTemplate->IsTemplate = true;
    entryTemplate->ID = QStringLiteral("T");
    TPswField* importance = entryTemplate->OwnFields().Add();
    importance->SetKind(fkImportance);
    importance->SetValue(QStringLiteral("high"));
    TPswField* expiry = entryTemplate->OwnFields().Add();
    expiry->SetKind(fkExpiryDate);
    expiry->SetValue(QStringLiteral("46400"));
    // Starts from 0, so that the 1 expected below can come only from the "high" in the importance
    // field.
    entryTemplate->Importance = 0;
    EXPECT_TRUE(Modify(*entryTemplate, [](TfrmNewModPasswd& form) { form.done(QDialog::Accepted); }));
    EXPECT_EQ(entryTemplate->Importance, 1);
    EXPECT_EQ(entryTemplate->EDate, 46400);
    // The assignment replaced the template's fields.
    entryTemplate->OwnFields()[1]->SetValue(QStringLiteral("soon"));
    // "soon" is no day number. The expiry must then become kNoExpiry instead of keeping the 46400
    // from the first round.
    EXPECT_TRUE(Modify(*entryTemplate, [](TfrmNewModPasswd& form) { form.done(QDialog::Accepted); }));
    EXPECT_EQ(entryTemplate->EDate, kNoExpiry);
}

// ---- The close query

TEST_F(EntryClosing, AnEmptyDescriptionIsRefusedWithABalloonOnTheGeneralTab)
{
    TInfo2Item* entry = AddEntry(icPassword);
    EXPECT_TRUE(Modify(*entry, [](TfrmNewModPasswd& form) {
        // Another tab is put in front first; otherwise the jump back to General on refusal could
        // not be told from standing there all along.
        form.PageControl1()->setCurrentWidget(form.Page("tsAdditional"));
        form.edtDescription->setText(QStringLiteral("   "));
        form.done(QDialog::Accepted);
        EXPECT_TRUE(form.isVisible());
        // The refused close has to leave the OK button usable, or the second done() would stand
        // for something the user could not do.
        EXPECT_TRUE(form.btnOK()->isEnabled());
        EXPECT_EQ(form.PageControl1()->currentWidget(), form.Page("tsGeneral"));
        EXPECT_EQ(form.LastRefusalControl(), form.edtDescription);
        EXPECT_EQ(form.LastRefusalText(), QStringLiteral("Please enter description for the entry."));
        form.edtDescription->setText(QStringLiteral("Shop"));
        form.done(QDialog::Accepted);
    }));
    EXPECT_EQ(entry->ID, QStringLiteral("Shop"));
}

TEST_F(EntryClosing, TheInformationLimitIsInclusive)
{
    TInfo2Item* entry = AddEntry(icInformation);
    EXPECT_TRUE(Modify(*entry, [](TfrmNewModPasswd& form) {
        // One character over the limit of 16384 refuses the close and turns the counter red, while
        // exactly 16384 is accepted. The colour must go back as well, so it is checked on both
        // sides of the limit.
        form.edtInformationText->setPlainText(QString(16385, QLatin1Char('x')));
        form.done(QDialog::Accepted);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.LastRefusalText(), QStringLiteral("The field length exceeds the maximum allowed length."));
        auto* label = form.edtInformationText->parentWidget()->findChild<QLabel*>();
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("[16385 / 16384]")));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        form.edtInformationText->setPlainText(QString(16384, QLatin1Char('x')));
        // The counter returns the length it has just counted and updates the label, so the colour
        // can be checked without waiting for an event.
        EXPECT_EQ(form.UpdateInformationCounter(), 16384);
        EXPECT_NE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        form.done(QDialog::Accepted);
    }));
}

// One situation in which a close may or may not ask about the password policy. Typed replaces the
// stored password "old", except for a link, where nothing is typed.
struct TPolicyCase
{
    const char* Name;
    bool NewEntry;
    bool MarkedSafe;
    bool Link;
    QString Typed;
    bool PolicyAsked;
};

class PasswordPolicy : public EntryClosing, public ::testing::WithParamInterface<TPolicyCase>
{};

TEST_P(PasswordPolicy, AppliesToAChangedPasswordOfAnOrdinaryEntry)
{
    const TPolicyCase& c = GetParam();
    // A minimum of 10 characters with PolicyForce set makes the five characters of "short" fail.
    m_view.Database.PolicyForce = true;
    m_view.Database.PolicyMinLength = 10;
    m_view.Database.PolicySelectedGroups = 0;
    ProgramOptions.ExpiryMode = 5; // one month
    TInfo2Item* target = AddEntry(icPassword, QStringLiteral("Target"));
    target->SetPass(QStringLiteral("old"));
    TInfo2Item* entry = AddEntry(icPassword);
    entry->SetPass(QStringLiteral("old"));
    entry->MarkAsSafe = c.MarkedSafe;
    entry->EDate = 46500;
    // A link names its target by fingerprint; the target carries the same password "old".
    if (c.Link) {
        entry->IsLink = true;
        entry->LinkedItem = target->FingerPrint;
    }
    // The answer is queued before the dialog opens. In cases where no question comes it stays
    // unused, and the box count at the end confirms that.
    m_boxes.Answer(false); // a refusal of the policy question
    const auto act = [&](TfrmNewModPasswd& form) {
        if (!c.Link)
            form.edtPassword->setText(c.Typed);
        form.done(QDialog::Accepted);
        EXPECT_EQ(form.isVisible(), c.PolicyAsked);
        if (c.PolicyAsked) {
            EXPECT_EQ(form.PageControl1()->currentWidget(), form.Page("tsGeneral"));
            // A changed password also resets the expiry of an existing entry. After a No this must
            // not have happened yet in the working copy, or the user would go on editing with a
            // date that was never agreed to.
            EXPECT_EQ(form.FTempItem->EDate, c.NewEntry ? kFixedNow : 46500); // unchanged
            m_boxes.Answer(true);
            form.done(QDialog::Accepted);
            EXPECT_FALSE(form.isVisible());
        }
    };
    if (c.NewEntry) {
        entry->ID = QStringLiteral("New");
        EXPECT_TRUE(New(*entry, act));
    } else {
        EXPECT_TRUE(Modify(*entry, act));
    }
    // Two boxes are expected where the policy asks: the question answered with No and the same
    // question answered with Yes on the second close.
    EXPECT_EQ(m_boxes.Shown().size(), c.PolicyAsked ? 2U : 0U);
    if (c.PolicyAsked && !c.NewEntry) {
        EXPECT_EQ(entry->EDate, GetDefaultExpiryDate(5, QDate(2026, 12, 16)));
    }
}

// Only a changed password that is too short brings up the question. "old" has three characters and
// would fail as well, but it equals the stored password; an emptied password, an entry marked as
// safe and a link are not asked about either.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordPolicy,
    ::testing::Values(TPolicyCase{"ChangedAndShort", false, false, false, QStringLiteral("short"), true},
                      TPolicyCase{"Unchanged", false, false, false, QStringLiteral("old"), false},
                      TPolicyCase{"Emptied", false, false, false, QString(), false},
                      TPolicyCase{"MarkedSafe", false, true, false, QStringLiteral("short"), false},
                      TPolicyCase{"Link", false, false, true, QString(), false}),
    [](const ::testing::TestParamInfo<TPolicyCase>& info) { return std::string(info.param.Name); });

// The date 47000 is entered by hand in both halves. For the existing entry the new password wins,
// and the expiry is counted afresh from 16 December 2026 with mode 5. For the new entry there is
// no earlier password to replace, so the entered date stays.
TEST_F(EntryClosing, ANewPasswordOfAnExistingEntryResetsItsExpiryButANewEntryKeepsIt)
{
    ProgramOptions.ExpiryMode = 5;
    TInfo2Item* entry = AddEntry(icPassword);
    EXPECT_TRUE(Modify(*entry, [](TfrmNewModPasswd& form) {
        form.edtPassword->setText(QStringLiteral("a long enough password"));
        form.dtExpiresOn->SetChecked(true);
        form.dtExpiresOn->SetDayNumber(47000);
        form.done(QDialog::Accepted);
    }));
    EXPECT_EQ(entry->EDate, GetDefaultExpiryDate(5, QDate(2026, 12, 16)));

    TInfo2Item* fresh = m_view.Database.Passwords().AddNewItem(icPassword);
    fresh->ID = QStringLiteral("Fresh");
    EXPECT_TRUE(New(*fresh, [](TfrmNewModPasswd& form) {
        form.edtPassword->setText(QStringLiteral("a long enough password"));
        form.dtExpiresOn->SetChecked(true);
        form.dtExpiresOn->SetDayNumber(47000);
        form.done(QDialog::Accepted);
    }));
    EXPECT_EQ(fresh->EDate, 47000);
}

TEST_F(EntryClosing, ThePolicyIsThatOfTheEntrysOwnDatabase)
{
    // The database in front is strict; the entry's own asks nothing of its passwords.
    TPassFile front;
    // The five characters typed below would fail a minimum of 30, so a check against this database
    // would show a box.
    front.PolicyForce = true;
    front.PolicyMinLength = 30;
    TInfo2Item* entry = AddEntry(icPassword);
    EXPECT_TRUE(Modify(*entry, [](TfrmNewModPasswd& form) {
        form.edtPassword->setText(QStringLiteral("short"));
        form.done(QDialog::Accepted);
    }));
    EXPECT_EQ(entry->GetPass(), QStringLiteral("short"));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(EntryClosing, CancelAsksOnlyAboutRealChanges)
{
    TInfo2Item* entry = AddEntry(icPassword);
    // Unchanged, or changed only where nothing is compared: no question.
    EXPECT_FALSE(Modify(*entry, [](TfrmNewModPasswd& form) {
        // The flag alone must not lead to a question. The close query compares the contents, and
        // these are still equal.
        form.FModified = true;
        form.done(QDialog::Rejected);
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_TRUE(m_boxes.Shown().empty());

    EXPECT_FALSE(Modify(*entry, [&](TfrmNewModPasswd& form) {
        // A real change: the first close meets the question without a queued Yes and leaves the
        // dialog open, the second is answered with Yes and discards the input. That makes two
        // boxes with the same text.
        form.edtUser->setText(QStringLiteral("changed"));
        form.done(QDialog::Rejected);
        EXPECT_TRUE(form.isVisible());
        m_boxes.Answer(true);
        form.done(QDialog::Rejected);
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_EQ(
        m_boxes.Texts(),
        QStringList(2, QStringLiteral("The entry has been modified. Are you sure you want to discard the changes?")));
    EXPECT_TRUE(entry->GetLogin().isEmpty());

    // A new entry is measured against the values it opened with: typed input is asked about, and No keeps
    // it in the dialog.
    m_boxes.Clear();
    // The item is already in the database's list before the dialog opens, yet a cancelled New must
    // leave it without the typed login.
    TInfo2Item* fresh = m_view.Database.Passwords().AddNewItem(icPassword);
    EXPECT_FALSE(New(*fresh, [&](TfrmNewModPasswd& form) {
        form.edtUser->setText(QStringLiteral("typed"));
        form.done(QDialog::Rejected);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.edtUser->text(), QStringLiteral("typed"));
        m_boxes.Answer(true);
        form.done(QDialog::Rejected);
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_EQ(m_boxes.Texts().size(), 2);
    EXPECT_TRUE(fresh->GetLogin().isEmpty());
}

class UntouchedNewEntry : public EntryClosing, public ::testing::WithParamInterface<TInfoClass>
{};

// A new entry of each listed type is opened and cancelled. Whatever the dialog fills in by itself
// on opening belongs to the values compared against and must not count as a change. The second
// half types a description, to show that the comparison still notices real input for the same
// type.
TEST_P(UntouchedNewEntry, ClosesWithoutAQuestionButATypedDescriptionIsAskedAbout)
{
    TInfo2Item* untouched = m_view.Database.Passwords().AddNewItem(GetParam());
    EXPECT_FALSE(New(*untouched, [](TfrmNewModPasswd& form) {
        form.done(QDialog::Rejected);
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_TRUE(m_boxes.Shown().empty()) << m_boxes.Texts().join(u'\n').toStdString();

    TInfo2Item* typed = m_view.Database.Passwords().AddNewItem(GetParam());
    EXPECT_FALSE(New(*typed, [](TfrmNewModPasswd& form) {
        form.edtDescription->setText(QStringLiteral("typed"));
        form.done(QDialog::Rejected);
        EXPECT_TRUE(form.isVisible());
    }));
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral(
                                   "The entry has been modified. Are you sure you want to discard the changes?")});
}

INSTANTIATE_TEST_SUITE_P(Types, UntouchedNewEntry,
                         ::testing::Values(icPassword, icCreditCard, icLicense, icIdentity, icInformation, icECCard,
                                           icEncryptedFile, icDocument, icRDP, icPuTTy, icTeamViewer, icCertificate,
                                           icCustom, icPasskey),
                         [](const ::testing::TestParamInfo<TInfoClass>& info) {
                             // The name is a view with its own length, so the string is built from
                             // pointer and size and does not rely on a terminating zero.
                             const QLatin1StringView name = kInfoClassNames[info.param];
                             return std::string(name.data(), name.size());
                         });

TEST_F(EntryClosing, AReadOnlyDialogClosesWithoutQuestionOrRequest)
{
    OnServer();
    TInfo2Item* entry = AddEntry(icPassword);
    // The last argument opens the dialog read-only. An empty description would be refused in an
    // editable dialog; here OK closes it, nothing is taken over, and the server gets no call.
    EXPECT_FALSE(Modify(
        *entry,
        [](TfrmNewModPasswd& form) {
            form.edtDescription->setText(QString());
            form.done(QDialog::Accepted);
            EXPECT_FALSE(form.isVisible());
        },
        true));
    EXPECT_TRUE(m_server->Calls.isEmpty());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// ---- The server

TEST_F(EntryClosing, ARefusedCreateKeepsTheDialogOpenAndCreatesNothing)
{
    // The fake server refuses first and throws afterwards. A refusal shows the server's own text,
    // an exception a general message, and in both cases the dialog stays open so that the input is
    // not lost.
    OnServer(FakeServerItems::Refuse);
    m_server->Response = QStringLiteral("No room.");
    TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icPassword);
    entry->ID = QStringLiteral("New");
    EXPECT_FALSE(New(*entry, [&](TfrmNewModPasswd& form) {
        form.done(QDialog::Accepted);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.btnOK()->isEnabled());
    }));
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("No room.")});

    m_boxes.Clear();
    m_server->Mode = FakeServerItems::Throw;
    // The same item is offered again. After the refused attempt it must still be possible to open
    // it as a new entry.
    EXPECT_FALSE(New(*entry, [&](TfrmNewModPasswd& form) {
        form.done(QDialog::Accepted);
        EXPECT_TRUE(form.isVisible());
    }));
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Could not create the entry on the server. Please refresh "
                                                          "the view or reconnect to the server.")});
}

TEST_F(EntryClosing, ARefusedUpdateLeavesTheRealEntryUnchanged)
{
    OnServer();
    TInfo2Item* entry = AddEntry(icPassword);
    EXPECT_FALSE(Modify(*entry, [&](TfrmNewModPasswd& form) {
        // Switched to refusing only once the dialog is open, so that the refusal meets the update
        // and nothing the server may be asked before it.
        m_server->Mode = FakeServerItems::Refuse;
        form.edtUser->setText(QStringLiteral("anna"));
        form.done(QDialog::Accepted);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.btnOK()->isEnabled());
    }));
    // The form works on a copy, and the real entry may be written only after the server has
    // agreed. Writing it earlier would leave "anna" here although the server said no.
    EXPECT_TRUE(entry->GetLogin().isEmpty());
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Access denied.")});
}

// Answers the update only after a while, keeping events flowing meanwhile, as the server client does.
class SlowServer : public FakeServerItems
{
public:
    QPushButton* OK = nullptr;
    // Starts as true, so that a test in which the update is never called fails instead of passing
    // by accident.
    bool OkWasEnabled = true;
    std::function<void()> WhileWaiting;

    // Keeps events running inside the call, so that clicks and closes can reach the dialog while
    // done() is still on the stack. It notes the state of the OK button on entry, waits until the
    // application closes its dialogs or two seconds have passed, and then lets the base class
    // record the call and answer.
    bool UpdateItem(const TCurFile& file, TInfo2Item& item) override
    {
        OkWasEnabled = OK != nullptr && OK->isEnabled();
        // Queued with a delay of 0, so it runs in the event loop below and not before the wait has
        // begun.
        if (WhileWaiting)
            QTimer::singleShot(0, WhileWaiting);
        const QDeadlineTimer deadline(2000);
        // The deadline keeps a failing test from hanging when the closing flag is never set.
        while (!ClosingModalDialogs() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return FakeServerItems::UpdateItem(file, item);
    }
};

TEST_F(EntryClosing, AnAutomaticLockDuringTheUpdateClosesAtOnceAndKeepsNothing)
{
    auto slow = std::make_unique<SlowServer>();
    // Ownership moves to the installation below; this pointer stays for the settings and checks
    // and must not be used after the server is uninstalled.
    SlowServer* server = slow.get();
    // Takes out the fixture's server before the slow one goes in, so that the two scoped
    // installations do not overlap.
    m_serverInstall.reset();
    m_serverInstall.emplace(SetServerItems, std::move(slow));
    m_view.File.Location = flDIZServer;
    TInfo2Item* entry = AddEntry(icPassword);
    QPointer<TfrmNewModPasswd> dialog;
    EXPECT_FALSE(Modify(*entry, [&](TfrmNewModPasswd& form) {
        dialog = &form;
        server->OK = form.btnOK();
        // Runs inside the update started by the done() further down. The closing flag it sets is
        // also what ends the server's wait.
        server->WhileWaiting = [&] {
            // A second OK meanwhile starts nothing; then the lock closes every dialog.
            form.btnOK()->click();
            SetClosingModalDialogs(true);
            form.done(QDialog::Rejected);
        };
        form.edtUser->setText(QStringLiteral("anna"));
        form.done(QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
    }));
    // The button has to be disabled before the server is called, since events keep running
    // meanwhile. The single recorded update below shows that the second click started nothing.
    EXPECT_FALSE(server->OkWasEnabled);
    // The server's answer arrives after the lock has closed the dialog. It must not be written to
    // the entry any more.
    EXPECT_TRUE(entry->GetLogin().isEmpty());
    EXPECT_EQ(server->Calls.filter(QStringLiteral("update:")).size(), 1);
}

// ---- Duplicate logins

TEST_F(EntryClosing, ADuplicateLoginOfANewEntryIsAskedAbout)
{
    // The other entry lies inside a folder and differs in the case of address and user name, so
    // the search has to go into subfolders and ignore the case of both.
    TInfo2Item* folder = AddEntry(icPassword, QStringLiteral("Folder"));
    folder->IsGroup = true;
    TInfo2Item* other = folder->SubItems().AddNewItem(icPassword);
    other->SetURL(QStringLiteral("https://Shop.example"));
    other->SetLogin(QStringLiteral("ANNA"));
    TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icPassword);
    entry->ID = QStringLiteral("New");
    entry->SetURL(QStringLiteral("https://shop.example"));
    entry->SetLogin(QStringLiteral("anna"));
    EXPECT_TRUE(New(*entry, [&](TfrmNewModPasswd& form) {
        EXPECT_FALSE(form.IsLoginUnique());
        // No Yes is queued, so the question about the duplicate leaves the dialog open. The second
        // close with an empty user name asks nothing, which keeps the number of boxes at one.
        form.done(QDialog::Accepted);
        EXPECT_TRUE(form.isVisible());
        // An empty user name is always unique.
        form.edtUser->setText(QString());
        form.done(QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
    }));
    EXPECT_EQ(m_boxes.Shown().size(), 1U);
}

// Where the other entry with the same login lies, and whether the user may read it.
struct TDuplicateCase
{
    const char* Name;
    const char* OtherURL;
    const char* OtherUser;
    const char* NewURL;
    const char* NewUser;
    // InSubfolder and InRecycleBin decide where the other entry is made. The remaining three put
    // it at the top level, and the last two of them then take away the right to read it.
    enum { InTree, InSubfolder, InRecycleBin, ReadDenied, SealedByOther } Where;
    // The expected result of IsLoginUnique(); true also where a duplicate exists that the user may
    // not be told about.
    bool Unique;
};

class DuplicateLogin : public EntryClosing, public ::testing::WithParamInterface<TDuplicateCase>
{};

TEST_P(DuplicateLogin, ComparesReadableEntriesOfTheTreeOnly)
{
    const TDuplicateCase& c = GetParam();
    TPassFile& database = m_view.Database;
    TInfo2Item* other = nullptr;
    switch (c.Where) {
    // Two folders deep, so a search that looks only at the direct children of a folder misses the
    // entry.
    case TDuplicateCase::InSubfolder: {
        TInfo2Item* outer = AddEntry(icPassword, QStringLiteral("Outer"));
        outer->IsGroup = true;
        TInfo2Item* inner = outer->SubItems().AddNewItem(icPassword);
        inner->IsGroup = true;
        other = inner->SubItems().AddNewItem(icPassword);
        break;
    }
    case TDuplicateCase::InRecycleBin:
        other = database.TrashCan().AddNewItem(icPassword);
        break;
    default:
        other = AddEntry(icPassword, QStringLiteral("Other"));
    }
    other->SetURL(QString::fromUtf8(c.OtherURL));
    other->SetLogin(QString::fromUtf8(c.OtherUser));
    // A denied read must make the entry invisible to the check, as a question about it would
    // reveal that this login exists.
    if (c.Where == TDuplicateCase::ReadDenied)
        other->AccessDenyFlag = rights::Read;
    // Here the right to read is lost through a seal: the access policy is on, the user is "me",
    // and the sealed permission for this entry's fingerprint was issued by someone else.
    if (c.Where == TDuplicateCase::SealedByOther) {
        database.AccessPolicy = true;
        database.UserID = QStringLiteral("me");
        TPWDAccessRights* seal = database.AccessPermissions().Add();
        seal->Issuer = QStringLiteral("someone else");
        seal->SealStatus = 2;
        seal->ItemAllowRights = {other->FingerPrint + QStringLiteral("=1")};
        // Confirms the setup. If the seal had no effect, the comparison below would fail for a
        // reason that has nothing to do with the duplicate check.
        ASSERT_FALSE(other->CanRead(true));
    }
    TInfo2Item* entry = database.Passwords().AddNewItem(icPassword);
    entry->ID = QStringLiteral("New");
    entry->SetURL(QString::fromUtf8(c.NewURL));
    entry->SetLogin(QString::fromUtf8(c.NewUser));
    New(*entry, [&](TfrmNewModPasswd& form) { EXPECT_EQ(form.IsLoginUnique(), c.Unique); });
}

// Only the first two cases are duplicates; the second differs in ASCII case and lies two folders
// down. In NonAsciiCase the UTF-8 bytes c3 a4 and c3 84 are a small and a capital a with umlaut,
// which must stay different. EmptyURL has equal users but no address, and that is not enough for a
// duplicate.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateLogin,
    ::testing::Values(TDuplicateCase{"SameLogin", "https://shop.example", "anna", "https://shop.example", "anna",
                                     TDuplicateCase::InTree, false},
                      TDuplicateCase{"TwoFoldersDown", "https://shop.example", "anna", "https://SHOP.example", "Anna",
                                     TDuplicateCase::InSubfolder, false},
                      TDuplicateCase{"OtherUser", "https://shop.example", "anna", "https://shop.example", "bert",
                                     TDuplicateCase::InTree, true},
                      // The address is compared as written: a trailing slash makes another address.
                      TDuplicateCase{"NoNormalisation", "https://shop.example/", "anna", "https://shop.example", "anna",
                                     TDuplicateCase::InTree, true},
                      // Only ASCII letters are folded.
                      TDuplicateCase{"NonAsciiCase", "https://shop.example", "\xc3\xa4nna", "https://shop.example",
                                     "\xc3\x84nna", TDuplicateCase::InTree, true},
                      TDuplicateCase{"EmptyURL", "", "anna", "", "anna", TDuplicateCase::InTree, true},
                      TDuplicateCase{"InTheRecycleBin", "https://shop.example", "anna", "https://shop.example", "anna",
                                     TDuplicateCase::InRecycleBin, true},
                      TDuplicateCase{"NotReadable", "https://shop.example", "anna", "https://shop.example", "anna",
                                     TDuplicateCase::ReadDenied, true},
                      TDuplicateCase{"SealedByAnother", "https://shop.example", "anna", "https://shop.example", "anna",
                                     TDuplicateCase::SealedByOther, true}),
    [](const ::testing::TestParamInfo<TDuplicateCase>& info) { return std::string(info.param.Name); });

// While the dialog is open the same login exists twice, in the item in the database's list and in
// the working copy. Both have to be left out of the comparison, or a new entry opened with a
// prefilled login would bring up the question by itself.
TEST_F(EntryClosing, NeitherTheEntryNorItsCopyIsItsOwnDuplicate)
{
    TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icPassword);
    entry->ID = QStringLiteral("New");
    entry->SetURL(QStringLiteral("https://shop.example"));
    entry->SetLogin(QStringLiteral("anna"));
    EXPECT_TRUE(New(*entry, [](TfrmNewModPasswd& form) {
        EXPECT_TRUE(form.IsLoginUnique());
        form.done(QDialog::Accepted);
    }));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// ---- The password row

class FakeGenerator : public IPasswordGenerator
{
public:
    int Calls = 0;
    TInfo2Item* Entry = nullptr;
    // Puts a fixed word in front of the password it is given. "x" becomes "Generated-x", which
    // shows that the current text goes in and the result comes back.
    bool Execute(QWidget*, TWipingString& password, TInfo2Item* entry) override
    {
        ++Calls;
        Entry = entry;
        password.Assign(QStringLiteral("Generated-") + password.Text());
        return true;
    }
};

TEST_F(EntryClosing, TheGeneratorFillsThePasswordAndDoesNothingReadOnly)
{
    auto generator = std::make_unique<FakeGenerator>();
    FakeGenerator* fake = generator.get();
    // The scoped installation ends with the test; the plain pointer taken above is valid until
    // then.
    test::TScopedInstall<IPasswordGenerator> install(SetPasswordGenerator, std::move(generator));
    TInfo2Item* entry = AddEntry(icPassword);
    entry->SetPass(QStringLiteral("x"));
    Modify(*entry, [&](TfrmNewModPasswd& form) {
        form.PassGenClick(form.edtPassword);
        EXPECT_EQ(form.edtPassword->text(), QStringLiteral("Generated-x"));
        // The generator must be given the working copy. With the real entry, a change it made
        // there would survive a cancelled dialog.
        EXPECT_EQ(fake->Entry, form.FTempItem);
    });
    // In the read-only dialog the same click must not reach the generator, so the count stays at
    // the one call from before.
    Modify(
        *entry, [&](TfrmNewModPasswd& form) { form.PassGenClick(form.edtPassword); }, true);
    EXPECT_EQ(fake->Calls, 1);
}

TEST_F(EntryClosing, TheStrengthIsShownAfterAPauseWithTheLengthAsHint)
{
    TInfo2Item* entry = AddEntry(icPassword);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        form.edtPassword->setText(QStringLiteral("correct horse"));
        // The strength is not worked out while typing but by a single-shot timer 100 ms after the
        // change, so directly after setText the timer must be running and the labels may still be
        // old.
        EXPECT_TRUE(form.TimerPasswordStrength()->isActive());
        EXPECT_TRUE(form.TimerPasswordStrength()->isSingleShot());
        EXPECT_EQ(form.TimerPasswordStrength()->interval(), 100);
        // Waits for the hint and not for a fixed time, with three seconds as the limit for a slow
        // machine. "correct horse" has 7 + 1 + 5 = 13 characters.
        const QDeadlineTimer deadline(3000);
        while (form.edtPassword->toolTip() != QStringLiteral("13 characters") && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(form.edtPassword->toolTip(), QStringLiteral("13 characters"));
        EXPECT_FALSE(form.lblSecsToCrack->text().isEmpty());
        EXPECT_FALSE(form.imgPassword->pixmap().isNull());
    });
}

TEST_F(EntryClosing, TheOneTimeCodeShowsOnTheAdditionalTab)
{
    TInfo2Item* entry = AddEntry(icPassword);
    entry->Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    // With a secret the code is there as soon as the dialog opens, and the timer runs to renew it.
    // Without one the box stays empty and the timer must not run for nothing. The code changes
    // with the time, so just its length of six is checked.
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* code = Find<QLineEdit>(form, "edtTOTP");
        EXPECT_EQ(code->text().size(), 6);
        EXPECT_TRUE(form.TimerTOTP()->isActive());
    });
    TInfo2Item* plain = AddEntry(icPassword);
    Modify(*plain, [](TfrmNewModPasswd& form) {
        EXPECT_TRUE(Find<QLineEdit>(form, "edtTOTP")->text().isEmpty());
        EXPECT_FALSE(form.TimerTOTP()->isActive());
    });
}

TEST_F(EntryClosing, TheKeyboardLinkFollowsTheKeyboard)
{
    TInfo2Item* entry = AddEntry(icPassword);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* link = Find<QLabel>(form, "lblVKbd");
        // SendMessage returns after the form has handled the message, so the link can be checked
        // at once. The tag follows the text and has to agree with it: 1 while the keyboard is
        // shown and 0 while it is hidden.
        SendMessage(&form, WM_VKBD_STATE, 1);
        EXPECT_EQ(link->text(), QStringLiteral("Hide virtual keyboard"));
        EXPECT_EQ(link->property("tag").toInt(), 1);
        SendMessage(&form, WM_VKBD_STATE, 0);
        EXPECT_EQ(link->text(), QStringLiteral("Show virtual keyboard"));
        EXPECT_EQ(link->property("tag").toInt(), 0);
    });
}

// ---- Row buttons

struct TExtendCase
{
    const char* Name;
    QDate Today;
    // The number of days passed to the row button. 30 and 365 stand for a calendar month and a
    // calendar year, other numbers are added as days.
    int Days;
    QDate Expected;
};

class Extend : public EntryClosing, public ::testing::WithParamInterface<TExtendCase>
{};

TEST_P(Extend, CountsCalendarMonthsOnlyForOneMonthAndOneYear)
{
    const TExtendCase& c = GetParam();
    // Half a day is added so that the clock stands at noon. The time of day must not find its way
    // into the expiry date.
    EntryDialogEnvironment().Now = [today = c.Today] { return DateToDayNumber(today) + 0.5; };
    TInfo2Item* entry = AddEntry(icPassword);
    Modify(*entry, [&](TfrmNewModPasswd& form) {
        form.InsertExpireClick(c.Days);
        EXPECT_TRUE(form.dtExpiresOn->Checked());
        EXPECT_EQ(form.dtExpiresOn->date(), c.Expected);
    });
}

// One month after 31 January 2026 is 28 February, the last day of the shorter month, where 30
// plain days would give 2 March. 91 is counted in days: 28 for February, 31 for March, 30 for
// April and 2 more lead to 2 May 2025. 29 February 2024 plus a year becomes 28 February 2025, and
// the week runs over the end of the year.
INSTANTIATE_TEST_SUITE_P(Periods, Extend,
                         ::testing::Values(TExtendCase{"OneMonth", QDate(2026, 1, 31), 30, QDate(2026, 2, 28)},
                                           TExtendCase{"ThreeMonths", QDate(2025, 1, 31), 91, QDate(2025, 5, 2)},
                                           TExtendCase{"OneYear", QDate(2024, 2, 29), 365, QDate(2025, 2, 28)},
                                           TExtendCase{"OneWeek", QDate(2026, 12, 28), 7, QDate(2027, 1, 4)}),
                         [](const ::testing::TestParamInfo<TExtendCase>& info) {
                             return std::string(info.param.Name);
                         });

// 0 days asks for the default period, and ExpiryMode 0 makes that "never". The date set before has
// to be unticked and not merely left as it was.
TEST_F(EntryClosing, ExtendWithADefaultOfNeverUnticksTheExpiry)
{
    ProgramOptions.ExpiryMode = 0;
    TInfo2Item* entry = AddEntry(icPassword);
    entry->EDate = 46400;
    Modify(*entry, [](TfrmNewModPasswd& form) {
        EXPECT_TRUE(form.dtExpiresOn->Checked());
        form.InsertExpireClick(0);
        EXPECT_FALSE(form.dtExpiresOn->Checked());
    });
}

TEST_F(EntryClosing, EachBrowserOfTheChoiceShowsTheIconOfItsDesktopFile)
{
    // The environment belongs to the whole process, so both variables are kept and put back at the
    // end.
    const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
    const QByteArray previousDirs = qgetenv("XDG_DATA_DIRS");
    const QString data = m_sandbox.Path(QStringLiteral("xdg"));
    QDir().mkpath(data + QStringLiteral("/applications"));
    const QString picture = data + QStringLiteral("/browser.png");
    QImage image(16, 16, QImage::Format_ARGB32);
    // A real picture is written, because an icon whose file cannot be read would come out as null
    // and fail the check below.
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    {
        // The inner block closes the file and so writes out its contents before the dialog looks
        // for browsers.
        QFile desktop(data + QStringLiteral("/applications/browser.desktop"));
        ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
        desktop.write("[Desktop Entry]\nType=Application\nName=Surfer\nCategories=Network;WebBrowser;\n"
                      "Exec=/opt/surfer/surfer %u\nIcon=" +
                      picture.toUtf8() + "\n");
    }
    qputenv("XDG_DATA_HOME", data.toUtf8());
    // Points to a folder that is not created, so that the browsers installed on the machine stay
    // out of the list.
    qputenv("XDG_DATA_DIRS", m_sandbox.Path(QStringLiteral("none")).toUtf8());
    TInfo2Item* entry = AddEntry(icPassword);
    entry->CustomBrowser = QStringLiteral("Surfer");
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* browsers = Find<QComboBox>(form, "cbBrowser1");
        const int surfer = browsers->findText(QStringLiteral("Surfer"));
        ASSERT_GT(surfer, 0);
        EXPECT_EQ(browsers->currentIndex(), surfer);
        EXPECT_FALSE(browsers->itemIcon(surfer).isNull());
        // The stored command is the program alone: the %u of the Exec line is a placeholder for
        // the address and must not be kept as part of the path.
        EXPECT_EQ(browsers->itemData(surfer).toString(), QStringLiteral("/opt/surfer/surfer"));
    });
    qputenv("XDG_DATA_HOME", previousHome);
    qputenv("XDG_DATA_DIRS", previousDirs);
}

TEST(OpenURLTarget, NamesTheComputersNetworkViewForTheRemoteTypes)
{
    // For the remote types a plain computer name and a path with leading backslashes both become
    // an smb address, with the remaining backslashes turned into slashes. For a password entry the
    // text is left exactly as typed.
    EXPECT_EQ(TfrmNewModPasswd::OpenURLTarget(icRDP, QStringLiteral("srv")), QStringLiteral("smb://srv"));
    EXPECT_EQ(TfrmNewModPasswd::OpenURLTarget(icRDP, QStringLiteral("\\\\srv\\share")),
              QStringLiteral("smb://srv/share"));
    EXPECT_EQ(TfrmNewModPasswd::OpenURLTarget(icPuTTy, QStringLiteral("\\\\srv")), QStringLiteral("smb://srv"));
    EXPECT_EQ(TfrmNewModPasswd::OpenURLTarget(icPassword, QStringLiteral("\\\\srv")), QStringLiteral("\\\\srv"));
}

TEST_F(EntryClosing, AWebAddressGoesToTheBrowserAsOneArgument)
{
    auto starter = std::make_unique<test::RecordingProcessStarter>();
    test::RecordingProcessStarter* recorder = starter.get();
    test::TScopedInstall<IProcessStarter> install(SetProcessStarter, std::move(starter));
    TInfo2Item* entry = AddEntry(icPassword);
    // The blank and the semicolon would split the address if it passed through a shell. It has to
    // arrive whole, as a single argument of the browser.
    entry->SetURL(QStringLiteral("https://shop.example/a b;rm -rf"));
    Modify(*entry, [](TfrmNewModPasswd& form) { form.OpenURLClick(form.edtURL); });
    ASSERT_EQ(recorder->Started.size(), 1U);
    EXPECT_EQ(recorder->Started[0].Arguments.size(), 1);
    EXPECT_EQ(recorder->Started[0].Arguments.last(), QStringLiteral("https://shop.example/a b;rm -rf"));
}

TEST_F(EntryClosing, AScriptIsConfirmedThenHandedToTheDesktopAsItsOnlyArgument)
{
    auto starter = std::make_unique<test::RecordingProcessStarter>();
    test::RecordingProcessStarter* recorder = starter.get();
    test::TScopedInstall<IProcessStarter> install(SetProcessStarter, std::move(starter));
    // Answers the question whether a program may be started and records each time it is asked.
    auto dialogs = std::make_unique<test::FakePolicyDialogs>();
    test::FakePolicyDialogs* policy = dialogs.get();
    test::TScopedInstall<IPolicyDialogs> dialogsInstall(SetPolicyDialogs, std::move(dialogs));
    const QString script = m_sandbox.Path(QStringLiteral("run me.sh"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // If the script were ever run, it would create a file next to itself with ".ran" added to
        // its name. The last check of the test looks for that file.
        file.write("#!/bin/sh\ntouch \"$0.ran\"\n");
        // The script is executable, so that starting it directly would be possible and the
        // confirmation is really needed.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    TInfo2Item* entry = AddEntry(icPassword);
    entry->SetURL(script);

    // Refused: nothing starts.
    policy->LaunchAnswer = {false, false};
    Modify(*entry, [](TfrmNewModPasswd& form) { form.OpenURLClick(form.edtURL); });
    // The question names the full path, blank included, so the user sees exactly which file is
    // meant.
    EXPECT_EQ(policy->Asked, QStringList{QStringLiteral("launch:") + script});
    EXPECT_TRUE(recorder->Started.empty());
    EXPECT_TRUE(m_boxes.Shown().empty()) << "a refusal is no failure";

    // The launch is now allowed. The dialog asks a second time, which makes two entries in Asked.
    policy->LaunchAnswer = {true, false};
    Modify(*entry, [](TfrmNewModPasswd& form) { form.OpenURLClick(form.edtURL); });
    EXPECT_EQ(policy->Asked.size(), 2);
    ASSERT_EQ(recorder->Started.size(), 1U);
    EXPECT_EQ(recorder->Started[0].Program, QStringLiteral("xdg-open"));
    EXPECT_EQ(recorder->Started[0].Arguments, QStringList{script});
    // The recorder starts nothing, so the marker file could appear only if the script were run
    // past the process starter.
    EXPECT_FALSE(QFileInfo::exists(script + QStringLiteral(".ran")));
}

// ---- Action states

struct TActionCase
{
    const char* Name;
    bool ReadOnly;
    bool Link;
    // The names of the enabled actions in free order; both lists are sorted before they are
    // compared.
    QStringList Enabled;
};

class ActionStates : public EntryClosing, public ::testing::WithParamInterface<TActionCase>
{};

TEST_P(ActionStates, FollowTheModeTheLinkAndTheSelection)
{
    const TActionCase& c = GetParam();
    TInfo2Item* target = AddEntry(icPassword, QStringLiteral("Target"));
    TInfo2Item* entry = AddEntry(icPassword);
    if (c.Link) {
        entry->IsLink = true;
        entry->LinkedItem = target->FingerPrint;
    }
    Modify(
        *entry,
        [&](TfrmNewModPasswd& form) {
            // Two field rows with the second selected; two attachments selected; one TAN; a version.
            auto* fields = Find<QTreeWidget>(form, "lvFields");
            new QTreeWidgetItem(fields, QStringList{"a"});
            // The second of two rows is selected, so there is a row above it and moving up is
            // possible.
            fields->setCurrentItem(new QTreeWidgetItem(fields, QStringList{"b"}));
            auto* attachments = Find<QTreeWidget>(form, "lvAttachments");
            new QTreeWidgetItem(attachments, QStringList{"x"});
            new QTreeWidgetItem(attachments, QStringList{"y"});
            attachments->selectAll();
            auto* tans = Find<QTreeWidget>(form, "lvTANs");
            tans->setCurrentItem(new QTreeWidgetItem(tans, QStringList{"1"}));
            auto* history = Find<QTreeWidget>(form, "lvHistory");
            history->setCurrentItem(new QTreeWidgetItem(history, QStringList{"v"}));
            // The rows were put straight into the widgets, so the states are worked out again
            // before they are read.
            form.UpdateActions();
            QStringList enabled;
            // Only the form's own actions count. Those of child widgets, such as the edit boxes,
            // are left out by the search option, and others by the "ac" at the start of the name.
            for (QAction* action : form.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
                if (action->objectName().startsWith(QStringLiteral("ac")) && action->isEnabled())
                    enabled << action->objectName();
            enabled.sort();
            QStringList expected = c.Enabled;
            expected.sort();
            EXPECT_EQ(enabled, expected);
        },
        c.ReadOnly);
}

// Read-only leaves just four actions, among them saving, exporting and comparing, and drops those
// that add, edit or delete. A link differs from the normal case by the four field actions alone;
// its attachments, TANs and versions can still be changed.
INSTANTIATE_TEST_SUITE_P(
    Modes, ActionStates,
    ::testing::Values(TActionCase{"Normal",
                                  false,
                                  false,
                                  {"acAddField", "acDeleteField", "acEDitField", "acFieldUp", "acAddEntry",
                                   "acDeleteEntry", "acSaveToFile", "acAddTAN", "acEditTAN", "acDeleteTAN",
                                   "acMarkAsUsed", "acMarkAsUnused", "acImportTANs", "acExportTANs", "acDeleteVersion",
                                   "acRestoreVersion", "acCompare", "acAddURL", "acEncFileAdd"}},
                      TActionCase{"ReadOnly", true, false, {"acFieldUp", "acSaveToFile", "acExportTANs", "acCompare"}},
                      TActionCase{"Link",
                                  false,
                                  true,
                                  {"acAddEntry", "acDeleteEntry", "acSaveToFile", "acAddTAN", "acEditTAN",
                                   "acDeleteTAN", "acMarkAsUsed", "acMarkAsUnused", "acImportTANs", "acExportTANs",
                                   "acDeleteVersion", "acRestoreVersion", "acCompare", "acAddURL", "acEncFileAdd"}}),
    [](const ::testing::TestParamInfo<TActionCase>& info) { return std::string(info.param.Name); });

TEST_F(EntryClosing, TheWebFormButtonFollowsTheAddOnBoxAtOnce)
{
    TInfo2Item* entry = AddEntry(icPassword);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* addon = Find<QCheckBox>(form, "chkDoAddon");
        auto* button = Find<QPushButton>(form, "btnWebFormData");
        // Setting the box has to change the button by itself. UpdateActions is not called here, so
        // a button that waited for it would fail.
        addon->setChecked(true);
        EXPECT_TRUE(button->isEnabled());
        addon->setChecked(false);
        EXPECT_FALSE(button->isEnabled());
    });
}

TEST_F(EntryClosing, ThePlaceholderMenuOffersFilledTextFieldsAndInsertsOnItsPage)
{
    TInfo2Item* entry = AddEntry(icPassword);
    // Three fields for three outcomes: PIN is text with a value and is offered, Memo is empty and
    // is offered but disabled, and Count is a number and is left out in spite of its value.
    TPswFields& fields = entry->GetFields();
    TPswField* pin = fields.Add();
    pin->Name = QStringLiteral("PIN");
    pin->Type_ = ftText;
    pin->SetValue(QStringLiteral("1234"));
    TPswField* empty = fields.Add();
    empty->Name = QStringLiteral("Memo");
    empty->Type_ = ftMemo;
    TPswField* number = fields.Add();
    number->Name = QStringLiteral("Count");
    number->Type_ = ftNumber;
    number->SetValue(QStringLiteral("3"));
    Modify(*entry, [](TfrmNewModPasswd& form) {
        QMenu menu;
        form.pmInsertFieldPopup(menu);
        QStringList placeholders;
        QList<bool> enabled;
        QList<int> images;
        for (QAction* action : menu.actions()) {
            placeholders << action->data().toString();
            enabled << action->isEnabled();
            images << action->property("imageIndex").toInt();
        }
        EXPECT_EQ(placeholders, (QStringList{"<USER>", "<PASS>", "<PIN>", "<Memo>"}));
        // The placeholders for user and password come first and are enabled although this entry
        // has neither; just the fields further down depend on having a value.
        EXPECT_EQ(enabled, (QList<bool>{true, true, true, false}));
        EXPECT_EQ(images, (QList<int>{61, 60, 62, 62}));
        auto* params = Find<QLineEdit>(form, "edtParamStr");
        params->setText(QStringLiteral("ab"));
        // The cursor stands between a and b, so that inserting at the cursor gives "a<PIN>b" and
        // can be told from appending, which would give "ab<PIN>".
        params->setCursorPosition(1);
        // On the General page nothing is inserted anywhere.
        form.PageControl1()->setCurrentWidget(form.Page("tsGeneral"));
        // Action 2 is the one for <PIN>. The current page is looked at when the action is
        // triggered and not when the menu is built, so one menu serves both pages of this test.
        menu.actions()[2]->trigger();
        EXPECT_EQ(params->text(), QStringLiteral("ab"));
        form.PageControl1()->setCurrentWidget(form.Page("tsAdditional"));
        menu.actions()[2]->trigger();
        EXPECT_EQ(params->text(), QStringLiteral("a<PIN>b"));
    });
}

TEST_F(EntryClosing, TheAddMenuOffersEachStandardKindOnceAndCustomFieldsAlways)
{
    TInfo2Item* entry = AddEntry(icPassword);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* elements = Find<QTreeWidget>(form, "lvElements");
        for (int kind : {int(fkCustom), int(fkPass)}) {
            auto* row = new QTreeWidgetItem(elements);
            // The kind of an element row is kept in column 0 under this role, and the form reads
            // it from there to see which kinds are in use.
            row->setData(0, Qt::UserRole + 1, kind);
        }
        QMenu menu;
        form.popAddPopup(menu);
        // The menu has one action for each value from 0 to fkTags, hence the one added. The size
        // is checked before the loop, which would also pass on an empty menu.
        ASSERT_EQ(menu.actions().size(), fkTags + 1);
        for (QAction* action : menu.actions()) {
            EXPECT_EQ(action->isEnabled(), action->data().toInt() != fkPass) << action->data().toInt();
            EXPECT_EQ(action->property("imageIndex").toInt(), FieldKindToImageIndex(action->data().toInt()));
        }
        // A custom row is in the list, but custom fields may occur many times, so their kind never
        // counts as used.
        EXPECT_FALSE(form.IsElementKindUsed(fkCustom));
    });
}

TEST_F(EntryClosing, TheVerificationTextIsEnabledOnlyForAnEnabledCriticalLevel)
{
    TInfo2Item* entry = AddEntry(icPassword);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* warn = Find<QCheckBox>(form, "chkShowWarning");
        auto* critical = Find<QRadioButton>(form, "rbWarningLevel4");
        auto* modal = Find<QRadioButton>(form, "rbWarningLevel3");
        auto* text = Find<QLineEdit>(form, "edtWarningVerification");
        // Walks through the combinations of the warning box and the two levels in one dialog, as
        // the state has to follow each click without the form being loaded again.
        warn->setChecked(true);
        modal->setChecked(true);
        EXPECT_FALSE(text->isEnabled());
        critical->setChecked(true);
        EXPECT_TRUE(text->isEnabled());
        // The critical level stays checked, but disabled it takes no text.
        warn->setChecked(false);
        EXPECT_FALSE(critical->isEnabled());
        EXPECT_FALSE(text->isEnabled());
        // The critical level was still checked while it was disabled, so ticking the box again
        // must bring the text back without a new choice of level.
        warn->setChecked(true);
        EXPECT_TRUE(text->isEnabled());
        modal->setChecked(true);
        EXPECT_FALSE(text->isEnabled());
    });
}

} // namespace
} // namespace sv

namespace sv {
namespace {

TEST_F(EntryClosing, TheWheelStepsTheSystemsLineCountPerNotch)
{
    // Sets the line count explicitly, as the desktop's own setting may differ from the 3 used
    // below.
    QApplication::setWheelScrollLines(3);
    QPlainTextEdit memo;
    // The box is low and gets a hundred lines, so there is enough to scroll in either direction.
    // It is shown so that its layout and the range of the scroll bar are worked out.
    memo.resize(200, 60);
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QString::number(i);
    memo.setPlainText(lines.join(QLatin1Char('\n')));
    memo.show();
    QScrollBar* bar = memo.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10);
    const QPointF inside(10, 10);
    // An angle of 120 is one notch of a usual wheel, and a negative one scrolls down. With 3 lines
    // per notch the bar goes from 0 to three single steps, and the notch back up returns it to 0.
    const QWheelEvent down(inside, memo.viewport()->mapToGlobal(inside), {}, QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_TRUE(TfrmNewModPasswd::WheelByLines(memo, down));
    EXPECT_EQ(bar->value(), 3 * bar->singleStep());
    const QWheelEvent up(inside, memo.viewport()->mapToGlobal(inside), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    EXPECT_TRUE(TfrmNewModPasswd::WheelByLines(memo, up));
    EXPECT_EQ(bar->value(), 0);
    // A point outside the box is not handled: the function returns false, so the caller can pass
    // the event on, and the bar does not move.
    const QPointF outside(-5, -5);
    const QWheelEvent away(outside, memo.viewport()->mapToGlobal(outside), {}, QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_FALSE(TfrmNewModPasswd::WheelByLines(memo, away));
    EXPECT_EQ(bar->value(), 0);
}

} // namespace
} // namespace sv

namespace sv {
namespace {

TEST_F(EntryClosing, ChoosingALinkTargetShowsTheNewTargetsValues)
{
    TInfo2Item* first = AddEntry(icPassword, QStringLiteral("First"));
    first->SetLogin(QStringLiteral("one"));
    TInfo2Item* second = AddEntry(icPassword, QStringLiteral("Second"));
    second->SetLogin(QStringLiteral("two"));
    TInfo2Item* link = AddEntry(icPassword, QStringLiteral("Link"));
    link->IsLink = true;
    link->LinkedItem = first->FingerPrint;
    EXPECT_TRUE(Modify(*link, [&](TfrmNewModPasswd& form) {
        // Registered before the click, because RowHandler opens the picker modally and does not
        // return until it is closed.
        test::WhenModalOpens<TfrmSelectEntry>([&](TfrmSelectEntry& picker) {
            // The picker must open at the present target; otherwise confirming it without a choice
            // could change the link.
            EXPECT_EQ(picker.SelectedEntry(), first);
            picker.Preselect(second);
            picker.accept();
        });
        form.RowHandler(TRowHandler::SelectEntryClick, form.edtLinkedItem);
        EXPECT_EQ(form.edtLinkedItem->text(), QStringLiteral("Second"));
        // The form shows the values of the target and not of the link, so the login has to change
        // from "one" to "two" at once, before OK is pressed.
        EXPECT_EQ(form.edtUser->text(), QStringLiteral("two"));
        form.done(QDialog::Accepted);
    }));
    // The link keeps its target by fingerprint, and it is written only when the dialog is
    // accepted.
    EXPECT_EQ(link->LinkedItem, second->FingerPrint);
}

} // namespace
} // namespace sv
