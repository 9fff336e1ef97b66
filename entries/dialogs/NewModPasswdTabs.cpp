// The entry dialog's tabs besides General: which are shown, how they are loaded from the copy and written
// back, the rows of custom entries and entry templates, and the enabled state of the tabs' commands.
#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/common/Text.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/NewModPasswdAttachments.h"
#include "entries/dialogs/NewModPasswdFiles.h"
#include "entries/dialogs/NewModPasswdVersions.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/EyeButtons.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace sv {
namespace {

// The template's tab flags.
constexpr quint32 kTabAdditional = 1;
// Each flag is a bit of its own, so a template can combine them in UseTabs: 10 is 2 + 8 and shows
// the URLs and TANs tabs but not the additional one.
constexpr quint32 kTabURLs = 2;
constexpr quint32 kTabTANs = 8;
constexpr quint32 kTabAttachments = 64;

// CreateActions makes one action for each of these names. They are looked up by exact spelling,
// capitals included, so "acEDitField" must stay the same here and in UpdateActions.
const char* const kActionNames[] = {
    "acAddField",      "acDeleteField",    "acEDitField",  "acFieldUp",       "acFieldDown",      "acAddEntry",
    "acDeleteEntry",   "acSaveToFile",     "acEraseFile",  "acOpenEntry",     "acOpenInternal",   "acAddTAN",
    "acEditTAN",       "acDeleteTAN",      "acMarkAsUsed", "acMarkAsUnused",  "acImportTANs",     "acExportTANs",
    "acDeleteVersion", "acRestoreVersion", "acCompare",    "acEncFileDelete", "acEncFileDecrypt", "acAddURL",
    "acDeleteURL",     "acEditURL",        "acClearURLs",  "acDeleteElement", "acEditElement",    "acElementUp",
    "acElementDown",   "acEncFileAdd",
};

bool BeginnerMode()
{
    return ProgramOptions.Mode == 1;
}

// The selected row's position, or -1.
int SelectedRow(const QTreeWidget* list)
{
    // With several rows selected, the first one in the selection counts.
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

// Tag 1 means masked. Set it before filling the list, because ShowTANRow reads the tag while it
// writes the row.
void SetMaskButton(QToolButton* button, bool showPasswords)
{
    button->setProperty("tag", showPasswords ? 0 : 1);
    UpdateEyeToolButton(button, dmStorage().Images().svgSmall);
}

} // namespace

// Asks whether the tab is available, not whether it is the one in front. LoadTabs and SaveTabs
// both rely on this, so SetTabVisibility has to run before them, and the data of a hidden tab is
// neither loaded nor written back.
bool TfrmNewModPasswd::TabShown(const QWidget* page) const
{
    return ui->PageControl1->isTabVisible(ui->PageControl1->indexOf(page));
}

void TfrmNewModPasswd::SetTabVisibility(const TInfo2Item& entry)
{
    QTabWidget* tabs = ui->PageControl1;
    const auto show = [tabs](QWidget* page, bool visible) { tabs->setTabVisible(tabs->indexOf(page), visible); };
    // A template has its own set of tabs, fixed whatever the mode or the type, and nothing below
    // applies to it.
    if (entry.IsTemplate) {
        for (QWidget* page : {ui->tsGeneral, ui->tsFields, ui->tsTANs, ui->tsAttachments, ui->tsEncryptedFile,
                              ui->tsVersions, ui->tsURLs})
            show(page, false);
        for (QWidget* page : {ui->tsTemplate, ui->tsAdditional, ui->tsConditional, ui->tsSecurity})
            show(page, true);
        return;
    }
    const bool b = !BeginnerMode();
    const TInfoClass type = entry.InfoClass();
    // Tab flags count only for a custom entry whose template is known; otherwise they are 0 and
    // switch on no tab.
    const quint32 t = type == icCustom && FCustomTemplate != nullptr ? FCustomTemplate->UseTabs : 0;
    const bool custom = type == icCustom;
    show(ui->tsGeneral, true);
    show(ui->tsTemplate, false);
    show(ui->tsAdditional, b && (type == icPassword || type == icCreditCard || type == icLicense || type == icECCard ||
                                 (custom && (t & kTabAdditional) != 0)));
    show(ui->tsConditional, b);
    show(ui->tsFields, b && type == icPassword);
    show(ui->tsTANs, b && (type == icPassword || type == icECCard || (custom && (t & kTabTANs) != 0)));
    // This tab does not depend on the mode, so an encrypted file entry shows its files in beginner
    // mode too.
    show(ui->tsEncryptedFile, type == icEncryptedFile);
    show(ui->tsURLs, b && (type == icPassword || type == icCreditCard || type == icECCard || type == icPasskey ||
                           (custom && (t & kTabURLs) != 0)));
    bool attachments = b && (type == icPassword || type == icLicense || type == icIdentity || type == icInformation ||
                             type == icPasskey || (custom && (t & kTabAttachments) != 0));
    // A server database keeps no attachments it does not already have.
    if (FCurrentFrame->CurFile().Location == flDIZServer && entry.Attachments().Count() == 0)
        attachments = false;
    show(ui->tsAttachments, attachments);
    show(ui->tsVersions, b && type != icEncryptedFile && type != icDocument && type != icPasskey);
    show(ui->tsSecurity, b && !entry.IsLink);
}

void TfrmNewModPasswd::LoadTabs(TInfo2Item& entry)
{
    // May be null, so each use below tests it and falls back to masked passwords, no sequences and
    // no server.
    TPassFile* database = FCurrentFrame->WorkingFile();
    const bool showPasswords = database != nullptr && database->LastShowEditPass;

    if (TabShown(ui->tsFields)) {
        // The mask comes first, since the rows are then written as the button's tag says.
        SetMaskButton(ui->btnMaskField, showPasswords);
        FillFieldList();
    }
    if (TabShown(ui->tsTANs)) {
        SetMaskButton(ui->btnMaskTans, showPasswords);
        FillTANList();
    }
    if (TabShown(ui->tsAttachments))
        m_attachments->FillAttachmentList();
    if (TabShown(ui->tsEncryptedFile))
        m_files->FillEncryptedFilesList();
    if (TabShown(ui->tsURLs)) {
        ui->lbURLs->clear();
        ui->lbURLs->addItems(entry.URLs.Items());
        // No address starts out as current, so the commands that need one stay disabled until the
        // user picks a row.
        ui->lbURLs->setCurrentRow(-1);
        ui->lbURLs->setFont(dmStorage().PasswordFont());
    }
    if (TabShown(ui->tsAdditional)) {
        ui->cbWndTitle->setCurrentText(entry.WndTitle);
        ui->edtParamStr->setText(entry.ParamStr);
        QStringList sequences;
        if (database != nullptr) {
            // The database's list is brought up to date before it is copied.
            database->UpdateTemplates();
            sequences = database->Templates;
        }
        const QString defaultSequence = ProgramOptions.DefaultSequence;
        // The default sequence goes to the front unless it is already listed. An entry without a
        // sequence of its own shows row 0, which is then this default.
        if (!defaultSequence.isEmpty() && !sequences.contains(defaultSequence))
            sequences.prepend(defaultSequence);
        ui->cbAutoComplete->clear();
        ui->cbAutoComplete->addItems(sequences);
        if (!entry.Template.isEmpty()) {
            int line = -1;
            // Stops at the first match; case is ignored, so the list's spelling is the one shown
            // and later saved.
            for (int i = 0; i < sequences.size() && line < 0; ++i)
                if (sequences[i].compare(entry.Template, Qt::CaseInsensitive) == 0)
                    line = i;
            // A sequence the list lacks is added at its end, so that it can be shown at all. After
            // four listed sequences it becomes row 4, which is count 5 less 1.
            if (line < 0) {
                ui->cbAutoComplete->addItem(entry.Template);
                line = ui->cbAutoComplete->count() - 1;
            }
            ui->cbAutoComplete->setCurrentIndex(line);
            ui->ckbAutoComplete->setChecked(true);
        } else {
            ui->ckbAutoComplete->setChecked(false);
            ui->cbAutoComplete->setCurrentIndex(ui->cbAutoComplete->count() > 0 ? 0 : -1);
        }
        // Set directly, because toggled is not emitted when the box already had the wanted state.
        // Read-only wins over the tick.
        ui->cbAutoComplete->setEnabled(ui->ckbAutoComplete->isChecked() && !FReadOnly);
        ui->btnCompose->setEnabled(ui->cbAutoComplete->isEnabled());
        // A stored value outside the list is moved to the nearest row. The items are added by
        // CreateActions, which must have run: an empty box would give an upper bound of -1, below
        // the lower one, which std::clamp does not allow.
        ui->cbACM->setCurrentIndex(std::clamp(int(entry.ACM), 0, ui->cbACM->count() - 1));
        // Row 0 stands for no browser of its own, so the search starts at row 1 and a name that is
        // not found shows row 0.
        int browser = 0;
        if (!entry.CustomBrowser.isEmpty())
            for (int i = 1; i < ui->cbBrowser1->count() && browser == 0; ++i)
                if (ui->cbBrowser1->itemText(i) == entry.CustomBrowser)
                    browser = i;
        ui->cbBrowser1->setCurrentIndex(browser);
        // The box asks the opposite of what the entry stores; SaveTabs turns it round again.
        ui->chkDoAddon->setChecked(!entry.DoNotAddon);
        ui->chkSafeMode->setChecked(entry.SafeMode);
        ui->chkMarkAsSafe->setChecked(entry.MarkAsSafe);
        ui->btnTotpSettings->setEnabled(true);
        ui->edtTOTP->setText(entry.GetOTP());
        // The timer runs only for an entry that has a secret to make codes from.
        if (entry.Secret.isEmpty())
            m_totpTimer->stop();
        else
            m_totpTimer->start();
    }
    if (TabShown(ui->tsSecurity)) {
        const QSignalBlocker detached(ui->chkSecondEye);
        // Either the hash or the flag is enough to tick the box.
        ui->chkSecondEye->setChecked(!entry.Hash.isEmpty() || entry.SecondEye);
        ui->btnSecondEye->setEnabled(ui->chkSecondEye->isChecked());
        // Comes after the lines above, because the button was just enabled from the tick and an
        // entry that may not have a second password must overrule that.
        const bool may = entry.CanSecondPass();
        ui->pnlSecondEye->setEnabled(may);
        if (!may) {
            ui->chkSecondEye->setEnabled(false);
            ui->btnSecondEye->setEnabled(false);
        }
    }
    if (TabShown(ui->tsVersions)) {
        m_versions->FillHistoryList();
        // The three rows stand for the stored values 0, 1 and 2; anything outside is moved to the
        // nearest.
        ui->cbKeepHistory->setCurrentIndex(std::clamp(int(entry.KeepHistory), 0, 2));
    }
    if (TabShown(ui->tsConditional)) {
        ui->chkShowWarning->setChecked(!entry.WarnMsg.isEmpty());
        ui->memWarningMessage->setPlainText(ui->chkShowWarning->isChecked() ? entry.WarnMsg : QString());
        // The lowest level is set first and replaced for two values. Stored 2 selects
        // rbWarningLevel3 and stored 3 selects rbWarningLevel4, so the numbers in the button names
        // are not the stored ones.
        ui->rbWarningLevel1->setChecked(true);
        if (entry.WarnLvl == 2)
            ui->rbWarningLevel3->setChecked(true);
        else if (entry.WarnLvl == 3)
            ui->rbWarningLevel4->setChecked(true);
        ui->edtWarningVerification->setText(ui->rbWarningLevel4->isChecked() ? entry.WarnVerify : QString());
        // The server option needs both a server named in the database and a file that is itself
        // located on a server.
        const bool server =
            database != nullptr && !database->SVServer.isEmpty() && FCurrentFrame->CurFile().Location == flDIZServer;
        ui->chkServerRqrd->setEnabled(server && !FReadOnly);
        // Elsewhere the box is shown clear whatever the entry holds. It is then disabled too, and
        // SaveTabs skips a disabled box, so the stored flag survives.
        ui->chkServerRqrd->setChecked(server && entry.ServerRqrd);
        const bool warn = ui->chkShowWarning->isChecked() && !FReadOnly;
        ui->memWarningMessage->setEnabled(warn);
        for (QRadioButton* level : {ui->rbWarningLevel1, ui->rbWarningLevel3, ui->rbWarningLevel4})
            level->setEnabled(warn);
        // Must follow the loop, as it reads the enabled state the loop has just given to
        // rbWarningLevel4.
        ui->edtWarningVerification->setEnabled(ui->rbWarningLevel4->isEnabled() && ui->rbWarningLevel4->isChecked());
    }
}

// Writes back what LoadTabs showed, for the visible tabs only. The fields of a hidden tab keep the
// values they had in the entry.
void TfrmNewModPasswd::SaveTabs(TInfo2Item& entry)
{
    if (TabShown(ui->tsFields))
        StoreFieldRows();
    if (TabShown(ui->tsVersions) && ui->cbKeepHistory->currentIndex() != entry.KeepHistory)
        entry.KeepHistory = ui->cbKeepHistory->currentIndex();
    if (TabShown(ui->tsAdditional)) {
        entry.WndTitle = ui->cbWndTitle->currentText();
        entry.ParamStr = ui->edtParamStr->text();
        // A sequence is stored only if the box is ticked and a row is selected; otherwise both the
        // sequence and its method go back to their defaults.
        if (ui->ckbAutoComplete->isChecked() && ui->cbAutoComplete->currentIndex() >= 0) {
            entry.Template = ui->cbAutoComplete->currentText();
            // With no row selected the index is -1, which is raised to 0 before the cast.
            entry.ACM = static_cast<TAutoCompleteMethod>(std::max(0, ui->cbACM->currentIndex()));
        } else {
            entry.Template.clear();
            entry.ACM = acDefault;
        }
        // Row 0 is stored as an empty name, the counterpart of the search in LoadTabs.
        entry.CustomBrowser = ui->cbBrowser1->currentIndex() > 0 ? ui->cbBrowser1->currentText() : QString();
        entry.DoNotAddon = !ui->chkDoAddon->isChecked();
        entry.SafeMode = ui->chkSafeMode->isChecked();
        entry.MarkAsSafe = ui->chkMarkAsSafe->isChecked();
    }
    if (TabShown(ui->tsURLs)) {
        // The list is built anew in the order shown, so it replaces the stored addresses as a
        // whole.
        QStringList lines;
        for (int i = 0; i < ui->lbURLs->count(); ++i)
            lines << ui->lbURLs->item(i)->text();
        entry.URLs.Assign(lines);
    }
    if (TabShown(ui->tsConditional)) {
        // WithStoredLineBreaks is also given the old message, so WarnMsg must still hold it when
        // this line runs. An unticked box stores an empty message, which LoadTabs reads as no
        // warning.
        entry.WarnMsg = ui->chkShowWarning->isChecked()
                            ? WithStoredLineBreaks(ui->memWarningMessage->toPlainText(), entry.WarnMsg)
                            : QString();
        // The box is disabled in a read-only dialog and away from a server. Its state then says
        // nothing about the entry and must not overwrite the flag.
        if (ui->chkServerRqrd->isEnabled())
            entry.ServerRqrd = ui->chkServerRqrd->isChecked();
        // The verification text is written at level 3 only; at the other levels the entry keeps
        // the text it had.
        if (ui->rbWarningLevel4->isChecked()) {
            entry.WarnLvl = 3;
            entry.WarnVerify = ui->edtWarningVerification->text();
        } else {
            // The reverse of LoadTabs: rbWarningLevel3 stores 2 and rbWarningLevel1 stores 0.
            entry.WarnLvl = ui->rbWarningLevel3->isChecked() ? 2 : 0;
        }
    }
}

void TfrmNewModPasswd::CreateActions()
{
    // The named actions are made before the Create calls below, so those can already find them.
    // The dialog must be their parent, since Action searches its direct children only.
    for (const char* name : kActionNames) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
    }
    CreateFieldActions();
    CreateTANActions();
    CreateURLActions();
    CreateSecurityActions();
    CreateAttachmentActions();
    CreateFileActions();
    CreateVersionActions();
    // The row number is the stored value: SaveTabs casts it to TAutoCompleteMethod. Changing the
    // order here would give saved entries another method.
    ui->cbACM->addItems({QStringLiteral("Use global settings"), QStringLiteral("Clipboard (Shift+Ins)"),
                         QStringLiteral("Clipboard (Ctrl+V)"), QStringLiteral("Keyboard input simulation"),
                         QStringLiteral("Multi-channel obfuscation"), QStringLiteral("Window messages")});
    // Here too the row number is what KeepHistory stores, so the order must stay.
    ui->cbKeepHistory->addItems({QStringLiteral("Do not keep versions"), QStringLiteral("Keep versions"),
                                 QStringLiteral("Use global settings")});
    // toggled also reports changes made by code, so the two controls follow the tick when LoadTabs
    // sets it.
    connect(ui->ckbAutoComplete, &QCheckBox::toggled, this, [this](bool on) {
        ui->cbAutoComplete->setEnabled(on && !FReadOnly);
        ui->btnCompose->setEnabled(on && !FReadOnly);
    });
    // Repeats the rules LoadTabs applies at the start, so the two must be changed together.
    connect(ui->chkShowWarning, &QCheckBox::toggled, this, [this](bool on) {
        const bool warn = on && !FReadOnly;
        ui->memWarningMessage->setEnabled(warn);
        for (QRadioButton* level : {ui->rbWarningLevel1, ui->rbWarningLevel3, ui->rbWarningLevel4})
            level->setEnabled(warn);
        ui->edtWarningVerification->setEnabled(warn && ui->rbWarningLevel4->isChecked());
    });
    // Changing the level emits toggled for the button that loses the tick and for the one that
    // gains it. Both runs work out the state from the buttons, so the order does not matter.
    for (QRadioButton* level : {ui->rbWarningLevel1, ui->rbWarningLevel3, ui->rbWarningLevel4})
        connect(level, &QRadioButton::toggled, this, [this] {
            ui->edtWarningVerification->setEnabled(ui->rbWarningLevel4->isEnabled() &&
                                                   ui->rbWarningLevel4->isChecked());
        });
    // Needed because UpdateActions enables btnWebFormData from this box.
    connect(ui->chkDoAddon, &QCheckBox::toggled, this, [this] { UpdateActions(); });
    QAction* insertField = ui->edtParamStr->addAction(QIcon(), QLineEdit::TrailingPosition);
    insertField->setObjectName(QStringLiteral("acInsertField"));
    insertField->setText(QStringLiteral("..."));
    connect(insertField, &QAction::triggered, this, [this] { edtParamStrRightButtonClick(); });
    for (QTreeWidget* list :
         {ui->lvFields, ui->lvAttachments, ui->lvTANs, ui->lvHistory, ui->lvEncFiles, ui->lvElements})
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    // This list is followed by its current row and not its selection, which is also what LoadTabs
    // clears and UpdateActions reads.
    connect(ui->lbURLs, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
}

// Gives null when the dialog has no such action. Actions owned by a menu, such as those of the
// icon menu, are not direct children and are not found here.
QAction* TfrmNewModPasswd::Action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Works out each state afresh from the lists and the read-only flag, so it can be called after any
// change and in any order. The selection signals connected in CreateActions lead here.
void TfrmNewModPasswd::UpdateActions()
{
    try {
        const bool ro = FReadOnly;
        const bool link = FItem != nullptr && FItem->IsLink;
        // A name without an action is passed over, so a missing command does not stop the rest.
        const auto set = [this](const char* name, bool enabled) {
            if (QAction* action = Action(name))
                action->setEnabled(enabled);
        };
        const int field = SelectedRow(ui->lvFields);
        // Needed to stop at the last row: with 3 fields, row 2 cannot move down and row 0 cannot
        // move up.
        const int fields = ui->lvFields->topLevelItemCount();
        set("acAddField", !ro && !link);
        set("acDeleteField", field >= 0 && !ro && !link);
        set("acEDitField", field >= 0 && !ro && !link);
        set("acFieldUp", field > 0 && !link);
        set("acFieldDown", field >= 0 && field < fields - 1 && !link);

        const QList<QTreeWidgetItem*> attachments = ui->lvAttachments->selectedItems();
        const bool attachment = !attachments.isEmpty();
        set("acAddEntry", !ro);
        set("acDeleteEntry", attachment && !ro);
        set("acSaveToFile", attachment);
        // Erasing is offered only while the added file still exists at its place on disk.
        bool onDisk = false;
        if (attachment) {
            // The row keeps the folder the file was added from and its name.
            QString folder = attachments.first()->data(0, Qt::UserRole).toString();
            const QString name = attachments.first()->data(0, Qt::UserRole + 1).toString();
            // Adds the separator only where it is missing, so "docs" and "docs/" with the name
            // "a.txt" both give "docs/a.txt".
            if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
                folder += QLatin1Char('/');
            onDisk = !name.isEmpty() && QFileInfo(folder + name).isFile();
        }
        set("acEraseFile", onDisk);
        set("acOpenEntry", attachments.size() == 1);
        set("acOpenInternal", attachments.size() == 1);

        // Editing works on exactly one TAN, as acEditTANExecute demands, while deleting and
        // marking take several.
        const int tans = int(ui->lvTANs->selectedItems().size());
        set("acAddTAN", !ro);
        // A read-only dialog takes no TANs from a file either.
        set("acImportTANs", !ro);
        set("acEditTAN", tans == 1 && !ro);
        set("acDeleteTAN", tans > 0 && !ro);
        set("acMarkAsUsed", tans > 0 && !ro);
        set("acMarkAsUnused", tans > 0 && !ro);
        set("acExportTANs", ui->lvTANs->topLevelItemCount() > 0);

        const bool version = SelectedRow(ui->lvHistory) >= 0;
        set("acDeleteVersion", version && !ro);
        set("acRestoreVersion", version && !ro);
        set("acCompare", version);

        const bool file = SelectedRow(ui->lvEncFiles) >= 0;
        // A read-only dialog takes no new records either.
        set("acEncFileAdd", !ro);
        set("acEncFileDelete", file && !ro);
        set("acEncFileDecrypt", file);

        // -1 means no current address. Clearing needs no current row, just a list that is not
        // empty.
        const bool url = ui->lbURLs->currentRow() != -1;
        set("acAddURL", !ro);
        set("acDeleteURL", url && !ro);
        set("acEditURL", url && !ro);
        set("acClearURLs", ui->lbURLs->count() > 0 && !ro);

        // The element commands ignore the read-only flag; only the position counts, and the end
        // rows limit the moves.
        const int element = SelectedRow(ui->lvElements);
        set("acDeleteElement", element >= 0);
        set("acEditElement", element >= 0);
        set("acElementUp", element > 0);
        set("acElementDown", element >= 0 && element < ui->lvElements->topLevelItemCount() - 1);

        ui->btnWebFormData->setEnabled(ui->chkDoAddon->isChecked() && !ro);
    } catch (...) {
        // The states already set stay.
    }
}

void TfrmNewModPasswd::edtParamStrRightButtonClick()
{
    // The menu is made on first use and kept. Its content is built anew at each click, because the
    // fields and their values may have changed.
    if (m_pmInsertField == nullptr) {
        m_pmInsertField = new QMenu(this);
        m_pmInsertField->setObjectName(QStringLiteral("pmInsertField"));
    }
    pmInsertFieldPopup(*m_pmInsertField);
    // Under the box's button, whether it was clicked or reached from the keyboard.
    const int fromRight = qRound(20 * ProgramScaleFactor());
    QLineEdit* box = ui->edtParamStr;
    m_pmInsertField->popup(box->mapToGlobal(QPoint(box->width() - fromRight, box->height())));
}

void TfrmNewModPasswd::pmInsertFieldPopup(QMenu& menu)
{
    // The menu owns the actions of the previous opening, so clearing it deletes them along with
    // their connections.
    menu.clear();
    if (FTempItem == nullptr)
        return;
    // The handler keeps its own copy of the placeholder, as it runs long after this method has
    // returned.
    const auto add = [this, &menu](const QString& caption, const QString& placeholder, bool enabled, int image) {
        QAction* action = menu.addAction(CommandIcon(image), caption);
        action->setProperty("imageIndex", image);
        action->setToolTip(placeholder);
        action->setData(placeholder);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, placeholder] { InsertFieldClick(placeholder); });
    };
    const TInfoClass type = FTempItem->InfoClass();
    // The user name and password are offered for these types only, and always enabled, unlike the
    // custom fields below.
    if (type == icPassword || type == icRDP || type == icCustom) {
        add(TranslatedTexts.strSUsername, QStringLiteral("<USER>"), true, 61);
        add(TranslatedTexts.strSPassword, QStringLiteral("<PASS>"), true, 60);
    }
    for (const TPswField& entryField : FTempItem->GetFields()) {
        const TPswField* field = &entryField;
        if (field->Kind() != fkCustom)
            continue;
        // Only types that can be inserted as text pass. The continue in the default case belongs
        // to the loop, so it goes on to the next field.
        switch (field->Type_) {
        case ftText:
        case ftPassword:
        case ftMemo:
        case ftEmail:
        case ftURL:
        case ftIBAN:
        case ftProtected:
            break;
        default:
            continue;
        }
        QString caption = field->Name;
        // The built-in types name their fields by translation key.
        if (type != icPassword) {
            // An empty translation leaves the field's own name as the caption.
            const QString translated = GetTranslatedText(field->Name);
            if (!translated.isEmpty())
                caption = translated;
        }
        // The placeholder is made from the field's own name even when the caption is translated: a
        // field named PIN gives <PIN>. A field without a value is listed but disabled.
        add(caption, QLatin1Char('<') + field->Name + QLatin1Char('>'), !field->GetValue().isEmpty(), 62);
    }
}

// The target follows the tab in front, and on other tabs nothing is inserted. The text goes in at
// the cursor and replaces a selection. edtURL can be null, which the test below covers.
void TfrmNewModPasswd::InsertFieldClick(const QString& placeholder)
{
    QWidget* page = ui->PageControl1->currentWidget();
    QLineEdit* target = nullptr;
    if (page == ui->tsAdditional)
        target = ui->edtParamStr;
    else if (page == ui->tsURLs)
        target = edtURL;
    if (target != nullptr)
        target->insert(placeholder);
}

QIcon TfrmNewModPasswd::CommandIcon(int image)
{
    const QImage picture = dmStorage().Images().svgSmall.Image(image);
    // An unknown picture gives an empty icon, so the command still appears with its text.
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

void TfrmNewModPasswd::popAddPopup(QMenu& menu)
{
    menu.clear();
    // The loop counts from fkCustom to fkTags, so a kind placed between them shows up in this menu
    // without further changes.
    for (int kind = fkCustom; kind <= fkTags; ++kind) {
        const int image = dmStorage().FieldKindToImageIndex(kind);
        QAction* action = menu.addAction(CommandIcon(image), dmStorage().FieldKindToStr(kind));
        action->setProperty("imageIndex", image);
        action->setData(kind);
        // The kind is captured by value, so each action adds its own kind and not the loop's last
        // one.
        connect(action, &QAction::triggered, this, [this, kind] { AddTemplateElement(kind); });
        // A kind already in the element list is disabled, which keeps it from being added twice.
        action->setEnabled(!IsElementKindUsed(kind));
    }
}

bool TfrmNewModPasswd::IsElementKindUsed(int kind) const
{
    // Custom elements may occur any number of times, so they never count as used.
    if (kind == fkCustom)
        return false;
    for (int row = 0; row < ui->lvElements->topLevelItemCount(); ++row) {
        const QVariant held = ui->lvElements->topLevelItem(row)->data(0, Qt::UserRole + 1);
        // Validity is tested first, because an empty value would read as 0 and could pass for a
        // kind.
        if (held.isValid() && held.toInt() == kind)
            return true;
    }
    return false;
}

} // namespace sv
