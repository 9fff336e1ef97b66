/*
 * Generates passwords on three pages: characters drawn while the mouse moves over a matrix,
 * weighted random characters, and passphrases made of words. A caller constructs the dialog, calls
 * Prepare, runs it, and after acceptance calls StoreOptions and ResultPassword, both of which look
 * at the active page alone. Settings are filled from the program options, the database's policy
 * and the templates. The advanced page's controls and FRounds are read and written as one
 * TGeneratorOptions. The database comes from the editor view, so without a view the policy and the
 * stored templates are unavailable.
 */
#include "tools/RandPass.h"

#include "ui_RandPass.h"

#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/common/WipingString.h"
#include "core/files/CurFile.h"
#include "core/model/GenTemplates.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/PasswordPolicy.h"
#include "databases/items/ItemOperations.h"
#include "entries/EditorViews.h"
#include "entries/EntryEditorView.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/neighbours/ServerItems.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/passwordtools/PasswordTools.h"
#include "services/passwordtools/QualityBar.h"
#include "tools/SaveTemplate.h"
#include "tools/core/GeneratorTemplates.h"
#include "tools/core/GeneratorTexts.h"
#include "tools/core/Passphrases.h"
#include "tools/widgets/MatrixBox.h"
#include "ui/base/FormTexts.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace sv {
namespace {

// Looks a text up under the form's name, so "IDS_10" becomes "TfrmRandPass.IDS_10". The joined
// name is a temporary that lives until the call returns.
QString RandPassText(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmRandPass.") + id).constData(), english);
}

// The choices of the Generate button's menu. The constructor's starting value of 10 is one of
// them.
constexpr int kRounds[] = {1, 5, 10, 20, 50, 100};

// Shared by the template deduction, the weighted generator and UpdateButtons, so that all three
// apply the same dictionary test.
bool ContainsDictionaryWord(const QString& password)
{
    return !PasswordTools().FindDictionaryWord(password).isEmpty();
}

} // namespace

// Sets up controls and connections only; the pages get their contents in Prepare. The entry may be
// null, and the random source is used for as long as the dialog lives.
TfrmRandPass::TfrmRandPass(QWidget* owner, bool ownerGiven, IEntryEditorView* view, TInfo2Item* entry,
                           const QString& password, IRandomSource& random)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmRandPass>()), m_view(view), FItem(entry), FPassword(password),
      m_random(random), m_ownerGiven(ownerGiven)
{
    ui->setupUi(this);
    MovementDelay = RandomMovementDelay();

    m_matrix = PlaceMatrixBox(*ui->pnlGenerator, random);
    connect(m_matrix, &TMatrixBox::mouseMoved, this, [this] { MatrixMouseMove(); });

    FRounds = 10;
    ui->edtExcludeBad->setText(DefaultExcludeText());
    ui->edtExcludeBad2->setText(DefaultExcludeText());
    ui->edtAdditional->setText(QStringLiteral(u"ÄäÖöÜüß"));

    const TPassFile* database = Database();
    // Without a database both password fields start masked.
    const bool shown = database && database->LastShowEditPass;
    for (QLineEdit* edit : {ui->edtPassword, ui->edtPassword2})
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    for (QPushButton* button : {ui->sbtnShowText, ui->sbtnShowText2})
        button->setText(shown ? RandPassText("IDS_10", "Hide") : RandPassText("IDS_9", "Show"));
    const int language = ProgramOptions.Language;
    // A program language other than English or German falls back to English. The list index
    // doubles as the language value that btnGenPhraseClick passes on.
    ui->cbLanguage->setCurrentIndex(language == plEnglish || language == plGerman ? language : plEnglish);

    m_roundsMenu = new QMenu(ui->btnGenerate);
    for (const int rounds : kRounds) {
        QAction* action = m_roundsMenu->addAction(rounds == 1 ? RandPassText("IDS_21", "1 round")
                                                              : RandPassText("IDS_22", "%1 rounds").arg(rounds));
        action->setCheckable(true);
        action->setData(rounds);
        connect(action, &QAction::triggered, this, [this, rounds] { FRounds = rounds; });
    }
    // The ticks are set each time the menu opens, because loading a template changes FRounds too.
    // A number outside the menu's choices leaves every line unticked.
    connect(m_roundsMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : m_roundsMenu->actions())
            action->setChecked(action->data().toInt() == FRounds);
    });
    ui->btnGenerate->setMenu(m_roundsMenu);

    // Standard page
    for (QCheckBox* box : {ui->chkLowercase, ui->chkUpperCase, ui->chkBoxNumbers, ui->chkSpecialChr, ui->chkExcludeBad,
                           ui->chkForceAll, ui->chkNoConsequtive, ui->chkExclude2})
        connect(box, &QCheckBox::clicked, this, [this] { CheckBoxClick(); });
    // textEdited, like clicked on the boxes, fires for the user's input only. chkSPClick can
    // therefore fill these controls without restarting the matrix at each step, and calls
    // CheckBoxClick once at the end.
    connect(ui->edtExcludeBad, &QLineEdit::textEdited, this, [this] { CheckBoxClick(); });
    connect(ui->chkSP, &QCheckBox::clicked, this, [this] { chkSPClick(); });
    // valueChanged also fires when code sets the value, so MaxCharEdChange runs during chkSPClick
    // as well.
    connect(ui->MaxCharEd, &QSpinBox::valueChanged, this, [this] { MaxCharEdChange(); });
    connect(ui->edtPassword, &QLineEdit::textChanged, this, [this] {
        ShowQuality();
        UpdateButtons();
    });
    connect(ui->btnClear, &QPushButton::clicked, this, [this] {
        ui->edtPassword->clear();
        CheckBoxClick();
    });
    connect(ui->btnCopyToClipboard, &QPushButton::clicked, this, [this] { Copy(ui->edtPassword->text()); });
    connect(ui->sbtnShowText, &QPushButton::clicked, this, [this] { ToggleShow(0); });

    // Advanced page
    connect(ui->cbTemplate, &QComboBox::activated, this, [this] { cbTemplateChange(); });
    connect(ui->btnSaveTemplate, &QPushButton::clicked, this, [this] { btnSaveTemplateClick(); });
    connect(ui->btnDeleteTemplate, &QPushButton::clicked, this, [this] { btnDeleteTemplateClick(); });
    connect(ui->rbUseWeight, &QRadioButton::clicked, this, [this] { RefreshAdvancedEnabling(); });
    connect(ui->rbUseOnly, &QRadioButton::clicked, this, [this] { RefreshAdvancedEnabling(); });
    const QCheckBox* ticks[] = {ui->chkLower, ui->chkUpper, ui->chkNumbers, ui->chkSpecial, ui->chkAdditional};
    const QSpinBox* weights[] = {ui->trLower, ui->trUpper, ui->trNumbers, ui->trSpecial, ui->trAdditional};
    // Each weight box reports its class number, so that the balancing knows which weight was
    // moved. The order of the classes is the same in all of these arrays and in TGeneratorOptions.
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        connect(ticks[cls], &QCheckBox::clicked, this, [this] { RefreshAdvancedEnabling(); });
        connect(weights[cls], &QSpinBox::valueChanged, this, [this, cls] { trCaseChange(cls); });
    }
    connect(ui->btnGenerate, &QToolButton::clicked, this, [this] { btnGenerateClick(); });
    connect(ui->edtPassword2, &QLineEdit::textChanged, this, [this] {
        ShowQuality2();
        UpdateButtons();
    });
    connect(ui->btnCopyToClipboard2, &QPushButton::clicked, this, [this] { Copy(ui->edtPassword2->text()); });
    connect(ui->sbtnShowText2, &QPushButton::clicked, this, [this] { ToggleShow(1); });

    // Passphrase page
    connect(ui->btnGenPhrase, &QPushButton::clicked, this, [this] { btnGenPhraseClick(); });
    connect(ui->btnClearPhrase, &QPushButton::clicked, this, [this] { ui->memPassphrase->clear(); });
    connect(ui->btnCopyPhrase, &QPushButton::clicked, this, [this] { Copy(ui->memPassphrase->toPlainText()); });
    connect(ui->memPassphrase, &QPlainTextEdit::textChanged, this, [this] { UpdateButtons(); });

    // OK depends on the page in front, so the buttons are worked out again on each page change.
    // The keywords are in page order.
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this] {
        static const char* const kKeywords[] = {"password-generator-standard", "advanced-password-generator",
                                                "password-generator-passphrase"};
        const int page = ActivePage();
        if (page >= 0 && page < 3)
            m_helpKeyword = QString::fromLatin1(kKeywords[page]);
        UpdateButtons();
    });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmRandPass::~TfrmRandPass() = default;

TPassFile* TfrmRandPass::Database() const
{
    // Null when there is no view or the view has no database; callers test for it.
    return m_view ? m_view->WorkingFile() : nullptr;
}

bool TfrmRandPass::CanModifyDatabase() const
{
    const TPassFile* database = Database();
    return database && database->CanModify;
}

int TfrmRandPass::ActivePage() const
{
    return ui->PageControl1->currentIndex();
}

// Must run once before the dialog is shown. The order matters: the template list has to be filled
// before an entry in it can be selected, and selected before its options can be loaded.
void TfrmRandPass::Prepare()
{
    InitPages();
    PopulateTemplates();
    SelectInitialTemplate();
    // Without an entry to receive the password, OK is relabelled and widened to its text plus 40
    // pixels.
    if (!FItem) {
        ui->btnOK->setText(RandPassText("IDS_COPY", "Copy to Clipboard"));
        ui->btnOK->setFixedWidth(ui->btnOK->fontMetrics().horizontalAdvance(ui->btnOK->text()) + 40);
        ui->layButtons->setSpacing(8);
    }
    // Selecting an index in code does not emit activated, so the selected template is applied by
    // hand.
    cbTemplateChange();
    // What the form does when it shows.
    CheckBoxClick();
    RefreshAdvancedEnabling();
    ui->lblPQual->clear();
    ui->lblPQual2->clear();
    // Paints the quality bar for the still empty password.
    ShowQuality2();
    m_matrix->Start();
    UpdateButtons();
}

void TfrmRandPass::InitPages()
{
    // In this mode the advanced page is hidden and the remembered page ignored, since that page
    // might be the hidden one.
    if (ProgramOptions.Mode == 1) {
        ui->PageControl1->setTabVisible(pgAdvanced, false);
        ui->PageControl1->setCurrentIndex(pgStandard);
    } else {
        ui->PageControl1->setTabVisible(pgAdvanced, true);
        const int page = ProgramOptions.DizGeneratorTab;
        // A remembered page outside the known range falls back to the standard page.
        ui->PageControl1->setCurrentIndex(page >= pgStandard && page <= pgPassphrase ? page : pgStandard);
    }
    const TPassFile* database = Database();
    ui->chkSP->setEnabled(database != nullptr);
    ui->chkSP->setChecked(database && database->PolicyForce);
    // setChecked does not emit clicked, so the policy or the program's own settings are applied
    // here explicitly.
    chkSPClick();
    ui->seWords->setValue(ProgramOptions.WordsDizGenerator);
    ui->edtWordSep->setText(ProgramOptions.SeparatorDizGenerator);
    ui->chkCapitalize->setChecked(ProgramOptions.CapitalizeDizGenerator);
}

// Picks the first of several candidates that is in the list: the entry's own template, then the
// last one used, then a fixed entry. For an entry that is the default settings; without one it is
// the default for an empty password and deduction for a given one.
void TfrmRandPass::SelectInitialTemplate()
{
    QComboBox& list = *ui->cbTemplate;
    const auto find = [&list](const QString& text) {
        // Empty text counts as not found. The match covers the whole text and ignores case.
        return text.isEmpty() ? -1 : list.findText(text, Qt::MatchFixedString);
    };
    int index = -1;
    if (FItem) {
        // Fixed entries are recognised by number. A stored template is looked up by name, as its
        // index shifts when another one is deleted: an entry saved with 5 whose template now
        // stands at 4 still finds it.
        if (FItem->RndType < kFirstStoredTemplate)
            index = FItem->RndType >= 0 ? FItem->RndType : -1;
        else
            index = find(FItem->RndCustom);
        if (index < 0)
            index = find(ProgramOptions.LastRndTemplate);
        if (index < 0)
            index = kTemplateDefault;
    } else {
        index = find(ProgramOptions.LastRndTemplate);
        if (index < 0)
            index = FPassword.isEmpty() ? kTemplateDefault : kTemplateDeduce;
    }
    list.setCurrentIndex(index);
}

// The three fixed lines come first, in the order of their index constants, and the stored
// templates follow in database order. The first stored one is thus at index 3, and subtracting
// kFirstStoredTemplate from an index gives the position in the database. Clearing the list loses
// the selection, which the callers set again.
void TfrmRandPass::PopulateTemplates()
{
    QComboBox& list = *ui->cbTemplate;
    list.clear();
    list.addItem(RandPassText("IDS_18", "Custom password settings"));
    list.addItem(RandPassText("IDS_19", "Default settings for new passwords"));
    list.addItem(RandPassText("IDS_20", "Deduce settings from the current password"));
    if (const TPassFile* database = Database()) {
        for (const TGenTemplate& stored : database->GenTemplates())
            list.addItem(stored.TemplateName);
    }
}

// Reads the controls whether they are enabled or not, so the settings of the inactive mode are
// carried along and survive a save.
TGeneratorOptions TfrmRandPass::AdvancedOptions() const
{
    TGeneratorOptions options;
    options.UseOnly = ui->rbUseOnly->isChecked();
    options.UseOnlyChars = ui->edtUseOnly->text();
    options.Ticked = {ui->chkLower->isChecked(), ui->chkUpper->isChecked(), ui->chkNumbers->isChecked(),
                      ui->chkSpecial->isChecked(), ui->chkAdditional->isChecked()};
    options.Weights = {ui->trLower->value(), ui->trUpper->value(), ui->trNumbers->value(), ui->trSpecial->value(),
                       ui->trAdditional->value()};
    options.CustomChars = ui->edtAdditional->text();
    options.ForceAll = ui->chkForceAll->isChecked();
    options.NoConsecutive = ui->chkNoConsequtive->isChecked();
    options.CheckDictionary = ui->chkCheckDictionary->isChecked();
    options.Length = ui->seMaxLength2->value();
    options.Exclude = ui->chkExclude2->isChecked();
    options.ExcludeChars = ui->edtExcludeBad2->text();
    // The rounds have no field of their own on the page; the menu and SetAdvancedOptions keep them
    // in FRounds.
    options.Rounds = FRounds;
    return options;
}

// The counterpart of AdvancedOptions: a setting added to one has to be added to the other, or it
// is lost between loading and saving.
void TfrmRandPass::SetAdvancedOptions(const TGeneratorOptions& options)
{
    const bool weighting = FWeighting;
    // Holds back the balancing in trCaseChange. Otherwise setting the first weight would already
    // shift the others, and the stored set would not arrive as it was.
    FWeighting = true;
    (options.UseOnly ? ui->rbUseOnly : ui->rbUseWeight)->setChecked(true);
    ui->edtUseOnly->setText(options.UseOnlyChars);
    QCheckBox* ticks[] = {ui->chkLower, ui->chkUpper, ui->chkNumbers, ui->chkSpecial, ui->chkAdditional};
    QSpinBox* weights[] = {ui->trLower, ui->trUpper, ui->trNumbers, ui->trSpecial, ui->trAdditional};
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        ticks[cls]->setChecked(options.Ticked[cls]);
        weights[cls]->setValue(options.Weights[cls]);
    }
    ui->edtAdditional->setText(options.CustomChars);
    ui->chkForceAll->setChecked(options.ForceAll);
    ui->chkNoConsequtive->setChecked(options.NoConsecutive);
    ui->chkCheckDictionary->setChecked(options.CheckDictionary);
    ui->seMaxLength2->setValue(options.Length);
    ui->chkExclude2->setChecked(options.Exclude);
    ui->edtExcludeBad2->setText(options.ExcludeChars);
    FRounds = options.Rounds;
    // Puts the earlier value back instead of false, so that a call made while balancing is already
    // held back does not release it.
    FWeighting = weighting;
}

// Turns the selected line into options and loads them into the page. With nothing selected, or a
// stored template that is no longer there, the controls keep their values.
void TfrmRandPass::cbTemplateChange()
{
    const int index = ui->cbTemplate->currentIndex();
    std::optional<TGeneratorOptions> options;
    if (index == kTemplateCustom) {
        options = OptionsOfProgram(ProgramOptions, RunExcludeText());
    } else if (index == kTemplateDefault) {
        options = DefaultTemplateOptions(ProgramOptions);
    } else if (index == kTemplateDeduce) {
        // Works from the password the dialog was opened with, not from one generated since.
        options = DeduceTemplateOptions(FPassword, ProgramOptions, ContainsDictionaryWord);
    } else if (index >= kFirstStoredTemplate) {
        const TPassFile* database = Database();
        const qsizetype position = index - kFirstStoredTemplate;
        if (database && position < database->GenTemplates().Count())
            options = OptionsOfTemplate(*database->GenTemplates()[position], ui->seMaxLength2->value());
    }
    if (options)
        SetAdvancedOptions(*options);
    // Setting the radio buttons and ticks in code does not emit clicked, so the enabling is
    // brought up to date here.
    RefreshAdvancedEnabling();
    ui->btnDeleteTemplate->setEnabled(index >= kFirstStoredTemplate && CanModifyDatabase());
}

// Returns true when the change may stand, which is at once for a database that is not on a server.
// On a refusal it shows the server's answer, and the caller has to undo its change.
bool TfrmRandPass::SaveToServer(TGenTemplate& stored, bool added)
{
    (void)added;
    if (!m_view || m_view->CurFile().Location != flDIZServer)
        return true;
    if (ServerItems().AddGenTemplate(m_view->CurFile(), stored))
        return true;
    MessageBoxes().ShowMessage(mtWarning, QString(), ServerItems().LastServerResponse());
    return false;
}

void TfrmRandPass::btnSaveTemplateClick()
{
    TPassFile* database = Database();
    if (!database || !database->CanModify)
        return;
    const int index = ui->cbTemplate->currentIndex();
    // The name of the selected stored template goes into the dialog; for the three fixed entries
    // it is empty.
    QString name = index >= kFirstStoredTemplate ? ui->cbTemplate->currentText() : QString();
    QStringList names;
    for (int i = kFirstStoredTemplate; i < ui->cbTemplate->count(); ++i)
        names << ui->cbTemplate->itemText(i);
    if (!ShowSaveTemplateDialog(this, names, name))
        return;

    TGenTemplates& templates = database->GenTemplates();
    // A known name overwrites that template, and a new name adds one with a fresh ID.
    TGenTemplate* stored = templates.Find(name);
    const bool added = stored == nullptr;
    // The previous values come back when the server refuses the change.
    TGenTemplate previous;
    if (added) {
        stored = templates.Add();
        stored->ID = NewFingerprint();
    } else {
        stored->AssignTo(previous);
    }
    stored->TemplateName = name;
    StoreTemplateOptions(AdvancedOptions(), *stored);
    // The template is changed before the server is asked. After a refusal a new one is taken out
    // again and an overwritten one gets its previous values back.
    if (!SaveToServer(*stored, added)) {
        if (added)
            templates.Delete(templates.IndexOf(stored));
        else
            previous.AssignTo(*stored);
        return;
    }
    // Refilling the list drops the selection, so the saved template is found again by its name.
    PopulateTemplates();
    ui->cbTemplate->setCurrentIndex(ui->cbTemplate->findText(name, Qt::MatchFixedString));
    cbTemplateChange();
    // Reached only once the change stands. The view cannot be null here, because Database() would
    // have been null without it.
    m_view->MarkModified(true);
}

void TfrmRandPass::btnDeleteTemplateClick()
{
    TPassFile* database = Database();
    const int index = ui->cbTemplate->currentIndex();
    if (index < kFirstStoredTemplate || !database || !database->CanModify)
        return;
    TGenTemplates& templates = database->GenTemplates();
    // With three fixed lines, index 4 is position 1 in the database.
    const qsizetype position = index - kFirstStoredTemplate;
    if (position >= templates.Count())
        return;
    if (!MessageBoxes().AskWarningQuestion(
            windowTitle(), RandPassText("IDS_5", "Are you sure you want to delete the selected template?")))
        return;
    // The server is asked first, and the local template stays when it refuses, so both sides keep
    // the same set.
    if (m_view->CurFile().Location == flDIZServer &&
        !ServerItems().DeleteGenTemplate(m_view->CurFile(), *templates[position])) {
        MessageBoxes().ShowMessage(mtWarning, QString(), ServerItems().LastServerResponse());
        return;
    }
    templates.Delete(position);
    // The line goes together with the template, which keeps list index and database position in
    // step.
    ui->cbTemplate->removeItem(index);
    // The list had no entry selected once its entry went.
    ui->cbTemplate->setCurrentIndex(kTemplateCustom);
    cbTemplateChange();
    m_view->MarkModified(true);
}

// Switches the page between its two modes: weighted classes, or only the characters given. A
// weight can be edited only when its class is ticked as well.
void TfrmRandPass::RefreshAdvancedEnabling()
{
    const bool weighted = ui->rbUseWeight->isChecked();
    QCheckBox* ticks[] = {ui->chkLower, ui->chkUpper, ui->chkNumbers, ui->chkSpecial, ui->chkAdditional};
    QSpinBox* weights[] = {ui->trLower, ui->trUpper, ui->trNumbers, ui->trSpecial, ui->trAdditional};
    for (int cls = 0; cls < kWeightClassCount; ++cls) {
        ticks[cls]->setEnabled(weighted);
        weights[cls]->setEnabled(weighted && ticks[cls]->isChecked());
    }
    ui->edtAdditional->setEnabled(weighted && ui->chkAdditional->isChecked());
    ui->chkForceAll->setEnabled(weighted);
    ui->edtUseOnly->setEnabled(!weighted);
    // Balances the weights for the present ticks. The -1 says that no particular weight was moved.
    trCaseChange(-1);
}

// The sender is the class whose weight was moved, or -1 for a change of ticks or mode.
void TfrmRandPass::trCaseChange(int sender)
{
    if (FWeighting)
        return;
    QSpinBox* weights[] = {ui->trLower, ui->trUpper, ui->trNumbers, ui->trSpecial, ui->trAdditional};
    const TGeneratorOptions options = AdvancedOptions();
    // The balancing works on the values just read and writes back through the callback. A setValue
    // that changes a box emits valueChanged and so enters this method again.
    m_weights.Changed(options.Weights, options.Ticked, sender,
                      [&weights](int cls, int value) { weights[cls]->setValue(value); });
}

void TfrmRandPass::btnGenerateClick()
{
    // Blocks a second start while the first is running; it is enabled again on success and failure
    // alike.
    ui->btnGenerate->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int index = ui->cbTemplate->currentIndex();
    if (index >= 0) {
        const QString name = ui->cbTemplate->currentText();
        // The template is remembered when generation starts, whatever its outcome. The name is
        // kept because SelectInitialTemplate searches for it by text.
        ProgramOptions.LastRndTemplate = name;
        if (FItem) {
            FItem->RndType = index;
            // Only a stored template needs its name; a fixed entry is found again by RndType alone
            // and clears the old name.
            FItem->RndCustom = index >= kFirstStoredTemplate ? name : QString();
        }
    }
    try {
        // The generator gets the dictionary test and the quality score as functions, so it needs
        // no access to the password tools.
        TWeightedGenerator generator(m_random, ContainsDictionaryWord, [](const QString& password) {
            return PasswordTools().EstimatePasswordQuality(password).Score;
        });
        TWipingString password(generator.Generate(AdvancedOptions()));
        ui->edtPassword2->setText(password.Text());
    } catch (const std::exception& error) {
        // When the failure names an input field, the focus goes there, provided the field can be
        // used in the present mode. The password shown before stays in place.
        if (const auto* failure = dynamic_cast<const EPasswordGeneration*>(&error)) {
            QWidget* field = failure->Field() == gfUseOnly      ? ui->edtUseOnly
                             : failure->Field() == gfAdditional ? ui->edtAdditional
                                                                : nullptr;
            if (field && field->isEnabled())
                field->setFocus();
        }
        // Takes the wait cursor away while the message is open and sets it again afterwards, so
        // that the restore after the block has its matching override.
        QApplication::restoreOverrideCursor();
        MessageBoxes().ShowMessage(mtWarning, windowTitle(), GenerationFailureText(error));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    ui->btnGenerate->setEnabled(true);
    UpdateButtons();
}

// A failure, for instance in loading the words, is reported and leaves the previous phrase in the
// field.
void TfrmRandPass::btnGenPhraseClick()
{
    TPassphraseOptions options;
    options.Words = ui->seWords->value();
    options.Separator = ui->edtWordSep->text();
    options.Language = ui->cbLanguage->currentIndex();
    options.Capitalize = ui->chkCapitalize->isChecked();
    try {
        TWipingString phrase(GeneratePassphrase(options, m_random, m_loadWordList));
        ui->memPassphrase->setPlainText(phrase.Text());
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), ExceptionText(error));
    }
}

// Passes the standard page's settings to the matrix and starts over. The characters collected so
// far were drawn under the old settings, so the password is cleared.
void TfrmRandPass::CheckBoxClick()
{
    TCharTypes types;
    if (ui->chkLowercase->isChecked())
        types.Include(ctLowerCase);
    if (ui->chkUpperCase->isChecked())
        types.Include(ctUpperCase);
    if (ui->chkBoxNumbers->isChecked())
        types.Include(ctNumbers);
    if (ui->chkSpecialChr->isChecked())
        types.Include(ctSpecials);
    // The excluded characters are handed over only when the box is ticked. Spaces at either end
    // are dropped, so " 0O " excludes just 0 and O.
    if (ui->chkExcludeBad->isChecked()) {
        types.Include(ctExcludeBad);
        // Characters above U+00FF have no 8-bit code: they exclude nothing rather than some other character.
        m_matrix->FBadChars() = CharSetOf(ui->edtExcludeBad->text().trimmed());
    }
    m_matrix->FCharTypes() = types;
    ui->edtPassword->clear();
    m_matrix->Start();
    // Stops the matrix when nothing is allowed.
    (void)m_matrix->GetRandomChar();
}

// A mouse movement asks for one character. It is ignored while an earlier request is pending or
// when the password is full, so a quick stroke with many events does not fill the field at once.
void TfrmRandPass::MatrixMouseMove()
{
    if (m_moving || ui->edtPassword->text().size() >= ui->MaxCharEd->value())
        return;
    m_moving = true;
    // The character is taken after the delay, from the event loop even when the delay is 0. With
    // the dialog as context, a pending shot is dropped when the dialog is destroyed.
    QTimer::singleShot(MovementDelay ? MovementDelay() : 0, this, [this] { TakeMatrixCharacter(); });
}

void TfrmRandPass::TakeMatrixCharacter()
{
    try {
        // The length is tested again when the character arrives, because the limit or the text may
        // have changed during the delay. Adding to the field refreshes quality and buttons through
        // textChanged.
        m_matrix->TakeRandomChar([this] { return ui->edtPassword->text().size() < ui->MaxCharEd->value(); },
                                 [this](QChar code) { ui->edtPassword->setText(ui->edtPassword->text() + code); });
    } catch (const std::exception& error) {
        // Released before the message, as on success. If it stayed set, no later movement would
        // bring a character.
        m_moving = false;
        MessageBoxes().ShowMessage(mtWarning, QString(), ExceptionText(error));
        return;
    }
    m_moving = false;
}

// Holds the length at the policy's minimum, in addition to the spin box minimum set in chkSPClick.
// The setValue enters this method again, but the value then equals the minimum and nothing more
// happens.
void TfrmRandPass::MaxCharEdChange()
{
    const TPassFile* database = Database();
    if (database && ui->chkSP->isChecked() && database->PolicyForce &&
        ui->MaxCharEd->value() < database->PolicyMinLength)
        ui->MaxCharEd->setValue(database->PolicyMinLength);
}

// Fills the standard page from the database's policy when chkSP is ticked, and otherwise from the
// program options with all controls free.
void TfrmRandPass::chkSPClick()
{
    const TPassFile* database = Database();
    QCheckBox* ticks[] = {ui->chkLowercase, ui->chkUpperCase, ui->chkBoxNumbers, ui->chkSpecialChr};
    const int length = int(FPassword.size());
    if (database && ui->chkSP->isChecked()) {
        // A policy minimum of 0 still asks for one character.
        const int minimum = std::max(1, int(database->PolicyMinLength));
        ui->MaxCharEd->setMinimum(minimum);
        // Keeps the length of the current password if it has at least five characters and meets
        // the minimum. With a minimum of 8, a password of 12 gives 12 and one of 6 gives 8; with a
        // minimum of 3, one of 4 gives 3.
        ui->MaxCharEd->setValue(length >= 5 && length >= minimum ? length : minimum);
        for (int group = 0; group < 4; ++group) {
            // One bit for each group, from lowercase at bit 0 to special characters at bit 3. A
            // value of 5 requires lowercase and numbers: those boxes are ticked and locked, the
            // other two are cleared but stay free.
            const bool required = database->PolicySelectedGroups & (1 << group);
            ticks[group]->setChecked(required);
            ticks[group]->setEnabled(!required);
        }
        ui->chkExcludeBad->setChecked(database->PolicyExcludeBad);
        ui->edtExcludeBad->setText(database->PolicyExcludeBadChars);
        ui->chkExcludeBad->setEnabled(false);
        ui->edtExcludeBad->setEnabled(false);
    } else {
        // The minimum is lowered first; otherwise a policy minimum of 12 would turn a wanted
        // length of 8 into 12.
        ui->MaxCharEd->setMinimum(1);
        // A password shorter than five characters, or none, gives way to the length in the program
        // options.
        ui->MaxCharEd->setValue(length < 5 ? ProgramOptions.LengthDizGenerator : length);
        const bool stored[] = {ProgramOptions.LowerDizGenerator, ProgramOptions.UppercaseDizGenerator,
                               ProgramOptions.NumberDizGenerator, ProgramOptions.SpecialDizGenerator};
        for (int group = 0; group < 4; ++group) {
            ticks[group]->setChecked(stored[group]);
            ticks[group]->setEnabled(true);
        }
        ui->chkExcludeBad->setChecked(ProgramOptions.ExcludeBadDizGenerator);
        ui->chkExcludeBad->setEnabled(true);
        ui->edtExcludeBad->setText(DefaultExcludeText());
        ui->edtExcludeBad->setEnabled(true);
    }
    // None of the changes above emits clicked, so the matrix learns of the new settings only
    // through this call.
    CheckBoxClick();
}

// Decides whether the active page has a usable result and enables OK and that page's buttons by
// it. The other pages' buttons are left alone, since a page change calls this again.
void TfrmRandPass::UpdateButtons()
{
    bool ok = false;
    switch (ActivePage()) {
    case pgStandard: {
        const QString password = ui->edtPassword->text();
        const TPassFile* database = Database();
        if (!password.isEmpty()) {
            bool exempt = false;
            // Under the policy the database's rules decide; without it a password is accepted when
            // no dictionary word is found in it.
            ok = database && ui->chkSP->isChecked() ? CheckPasswordPolicy(*database, password, true, exempt, true)
                                                    : !ContainsDictionaryWord(password);
        }
        ui->btnCopyToClipboard->setEnabled(ok);
        ui->btnClear->setEnabled(!password.isEmpty());
        break;
    }
    case pgAdvanced:
        ok = !ui->edtPassword2->text().isEmpty();
        ui->btnCopyToClipboard2->setEnabled(ok);
        break;
    case pgPassphrase:
        ok = !ui->memPassphrase->toPlainText().isEmpty();
        ui->btnCopyPhrase->setEnabled(ok);
        ui->btnClearPhrase->setEnabled(ok);
        break;
    default:
        break;
    }
    ui->btnSaveTemplate->setEnabled(CanModifyDatabase());
    ui->btnOK->setEnabled(ok);
}

void TfrmRandPass::ShowQuality()
{
    int score = 0;
    ui->lblPQual->setText(EstimatePasswordString(ui->edtPassword->text(), score));
}

// One score serves the text and the bar, so the two cannot disagree.
void TfrmRandPass::ShowQuality2()
{
    int score = 0;
    ui->lblPQual2->setText(EstimatePasswordString(ui->edtPassword2->text(), score));
    QPixmap bar(ui->Image5->minimumSize());
    // A new pixmap has undefined contents, so it is cleared before the bar is painted.
    bar.fill(Qt::transparent);
    {
        // The painter lives in a block of its own, so that it has finished with the pixmap before
        // the label receives it.
        QPainter painter(&bar);
        PaintQualityBar(painter, score);
    }
    ui->Image5->setPixmap(bar);
}

// 0 stands for the standard page, another value for the advanced one. The button names what the
// next click does, so a visible password has "Hide".
void TfrmRandPass::ToggleShow(int which)
{
    QLineEdit* edit = which == 0 ? ui->edtPassword : ui->edtPassword2;
    QPushButton* button = which == 0 ? ui->sbtnShowText : ui->sbtnShowText2;
    const bool show = edit->echoMode() == QLineEdit::Password;
    edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    button->setText(show ? RandPassText("IDS_10", "Hide") : RandPassText("IDS_9", "Show"));
}

// Copies without reference to an entry. An abort ends quietly, while other failures are shown;
// EAbort has to be caught before the general handler for that.
void TfrmRandPass::Copy(const QString& text)
{
    try {
        CopyItemToClipboard(nullptr, kCopyText, text);
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), ExceptionText(error));
    }
}

// The default case covers the passphrase page. OK is enabled only for a page with text, so a click
// on it does not deliver an empty password.
QString TfrmRandPass::ResultPassword() const
{
    switch (ActivePage()) {
    case pgStandard:
        return ui->edtPassword->text();
    case pgAdvanced:
        return ui->edtPassword2->text();
    default:
        return ui->memPassphrase->toPlainText();
    }
}

// Remembers the page and the settings of that page only, so changes made on the others are not
// kept.
void TfrmRandPass::StoreOptions()
{
    const int page = ActivePage();
    ProgramOptions.DizGeneratorTab = page;
    if (page == pgStandard) {
        ProgramOptions.LengthDizGenerator = ui->MaxCharEd->value();
        ProgramOptions.LowerDizGenerator = ui->chkLowercase->isChecked();
        ProgramOptions.SpecialDizGenerator = ui->chkSpecialChr->isChecked();
        ProgramOptions.UppercaseDizGenerator = ui->chkUpperCase->isChecked();
        ProgramOptions.NumberDizGenerator = ui->chkBoxNumbers->isChecked();
        ProgramOptions.ExcludeBadDizGenerator = ui->chkExcludeBad->isChecked();
    } else if (page == pgAdvanced) {
        // Only the custom settings go back to the program options; with another template selected
        // they stay as they were. The entry is marked as custom here too, as OK can follow without
        // a new generation.
        if (ui->cbTemplate->currentIndex() == kTemplateCustom) {
            StoreProgramOptions(AdvancedOptions(), ProgramOptions);
            if (FItem)
                FItem->RndType = kTemplateCustom;
        }
    } else if (page == pgPassphrase) {
        ProgramOptions.WordsDizGenerator = ui->seWords->value();
        ProgramOptions.SeparatorDizGenerator = ui->edtWordSep->text();
        ProgramOptions.CapitalizeDizGenerator = ui->chkCapitalize->isChecked();
    }
}

namespace {

class TProgramPasswordGenerator : public TDrawsFromRandomSource<IPasswordGenerator>
{
public:
    using TDrawsFromRandomSource::TDrawsFromRandomSource;

    // Returns false on cancel and leaves the caller's password as it was; on acceptance it stores
    // the settings and replaces the password.
    bool Execute(QWidget* owner, TWipingString& password, TInfo2Item* entry) override
    {
        const bool ownerGiven = owner != nullptr;
        // Without an owner the active window serves just for centring and does not become the
        // parent.
        QWidget* centreOver = ownerGiven ? owner : QApplication::activeWindow();
        TModalStateGuard modal;
        // A given entry selects the view it belongs to, which need not be the active one.
        IEntryEditorView* view = entry ? EditorViews().ViewOf(*entry) : EditorViews().ActiveView();
        // Without an owner the generator is a window of its own, with its own task-bar entry.
        TfrmRandPass form(ownerGiven ? owner : nullptr, ownerGiven, view, entry, password.Text(), m_random);
        // Comes before adjustSize, because hiding a page and widening OK can change the size the
        // form needs.
        form.Prepare();
        form.adjustSize();
        // Centres over the window, or on the screen when there is none. A centre at x 960 and a
        // width of 600 put the left edge at 660; a centre at 200 would give -100 and is held at 0.
        const QRect area = centreOver      ? centreOver->frameGeometry()
                           : form.screen() ? form.screen()->availableGeometry()
                                           : QRect();
        if (area.isValid())
            form.move(std::max(0, area.center().x() - form.width() / 2),
                      std::max(0, area.center().y() - form.height() / 2));
        if (form.exec() != QDialog::Accepted)
            return false;
        form.StoreOptions();
        password.Assign(form.ResultPassword());
        return true;
    }
};

} // namespace

std::unique_ptr<IPasswordGenerator> CreatePasswordGenerator(IRandomSource& random)
{
    return std::make_unique<TProgramPasswordGenerator>(random);
}

} // namespace sv
