/*
 * Shows a folder's properties and writes them back after OK. ShowGroupPropertiesDialog takes the
 * server's edit lock where one is needed, runs the form and has Store put the values into a
 * detached copy, which reaches the folder only after the server has accepted it. The form holds
 * icon and second password changes in its own members until Store. Its done() asks whether changed
 * values should also go to the contents, and PassOn hands that answer to the caller after the
 * folder is written. Server databases skip this question and the passing on.
 */
#include "entries/dialogs/GroupProps.h"

#include "ui_GroupProps.h"

#include "core/crypto/KeyDerivation.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/IconItems.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "entries/EntryEditorView.h"
#include "entries/EntryIconSelector.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/ExtendMenu.h"
#include "entries/dialogs/IgnoreSites.h"
#include "entries/dialogs/ServerEditLock.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/neighbours/ServerItems.h"
#include "services/neighbours/SignInPrompts.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/TaskDialog.h"

#include <QApplication>
#include <QMenu>
#include <QSignalBlocker>

namespace sv {

namespace {

constexpr int kMaxComment = 4096;
// The result of the Remove button in the second password question; it must differ from the results
// of the standard buttons.
constexpr int kRemoveResult = 100;

QString GroupPropsText(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmGroupProps.") + id).constData(), english);
}

// The database's custom icons as the entry images see them.
class TDatabaseIcons : public ICustomIcons
{
public:
    explicit TDatabaseIcons(const TPassFile* database) : m_database(database) {}
    int Count() const override { return m_database ? static_cast<int>(m_database->IconItems().Count()) : 0; }
    // Has no null check of its own: ask only for an index below Count(), which is 0 without a
    // database.
    bool IsHidden(int index) const override { return m_database->IconItems()[index]->Hidden; }

private:
    const TPassFile* m_database;
};

} // namespace

TfrmGroupProps::TfrmGroupProps(QWidget* owner, IEntryEditorView& view, TInfo2Item& folder)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmGroupProps>()), FGroup(&folder), FCurrentFrame(&view)
{
    ui->setupUi(this);
    setProperty("helpKeyword", QStringLiteral("folder-properties"));
    ui->dtExpiresOn->SetCheckBox(ui->chkExpires);
    connect(ui->chkExpires, &QCheckBox::toggled, ui->dtExpiresOn, &QWidget::setEnabled);
    ui->cbImportance->addItems(
        {GroupPropsText("High", "High"), GroupPropsText("Medium", "Medium"), GroupPropsText("Low", "Low")});

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("popExtendExpiry"));
    AddExtendPeriods(
        *menu, true, [](const char* caption) { return GroupPropsText(caption, caption); },
        [this](int days) { ExtendClick(days); });
    ui->btnExtend->setMenu(menu);
    // A click on the button itself passes 0, the default expiry from the options; the menu passes
    // its periods, or -1 for "Never".
    connect(ui->btnExtend, &QToolButton::clicked, this, [this] { ExtendClick(0); });

    connect(ui->btnChangeIcon, &QPushButton::clicked, this, [this] { btnChangeIconClick(); });
    connect(ui->btnResetIcon, &QPushButton::clicked, this, [this] { btnResetIconClick(); });
    connect(ui->btnSelectCategory, &QPushButton::clicked, this, [this] { btnSelectCategoryClick(); });
    connect(ui->chkSecondEye, &QCheckBox::clicked, this, [this] { chkSecondEyeClick(); });
    connect(ui->btnSecondEye, &QPushButton::clicked, this, [this] { btnSecondEyeClick(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->memComments, &QPlainTextEdit::textChanged, this, [this] {
        // The comment holds at most 4096 characters.
        const QString text = ui->memComments->toPlainText();
        if (text.size() > kMaxComment) {
            // setPlainText would raise textChanged and enter this handler again. It also resets
            // the cursor, hence the move to the end.
            const QSignalBlocker blocker(ui->memComments);
            ui->memComments->setPlainText(text.left(kMaxComment));
            ui->memComments->moveCursor(QTextCursor::End);
        }
    });

    // Comes before the restrictions below, because it enables btnSecondEye for a folder with a
    // second password and would undo their disabling.
    LoadGroup();
    if (!folder.CanModify())
        SetReadOnly();
    else if (IsServerDatabase(view.CurFile()) && view.CurFile().Offline)
        ui->btnChangeIcon->setEnabled(false);
    if (!folder.CanSecondPass())
        for (QWidget* control :
             {static_cast<QWidget*>(ui->chkSecondEye), static_cast<QWidget*>(ui->btnSecondEye), ui->pnlSecondEye})
            control->setEnabled(false);
}

TfrmGroupProps::~TfrmGroupProps() = default;

void TfrmGroupProps::LoadGroup()
{
    TInfo2Item& folder = *FGroup;
    setWindowTitle(GroupPropsText("Caption", "%s Properties").replace(QStringLiteral("%s"), folder.ID));
    ui->PassIDEdit->setText(folder.ID);
    // The icon is kept in these three members while the dialog is open; the icon buttons change
    // them, and Store writes them out.
    FImageIndex = folder.ImageIndex;
    FImageCustom = folder.ImageCustom;
    FImageName = folder.ImageName;
    ShowIcon();
    ui->memComments->setPlainText(folder.GetComment());
    LoadCategories(folder.Category);
    // An importance outside 0 to 2 leaves the box without a choice (-1), and Store then keeps the
    // target's own value instead of writing -1.
    ui->cbImportance->setCurrentIndex(folder.Importance >= 0 && folder.Importance < 3 ? folder.Importance : -1);
    // Only a day above 1 and below kNoExpiry counts as an expiry date. Otherwise the box is
    // unticked and the date field is preset to today, ready for the user to tick it.
    const bool expires = folder.EDate > 1 && folder.EDate < kNoExpiry;
    ui->chkExpires->setChecked(expires);
    ui->dtExpiresOn->setEnabled(expires);
    ui->dtExpiresOn->SetDayNumber(expires ? folder.EDate : EntryDialogTodayNumber());
    ui->edtTags->setText(folder.Tags);
    {
        const QSignalBlocker blocker(ui->chkSecondEye);
        // Ticked for a stored hash and also for the SecondEye flag alone.
        ui->chkSecondEye->setChecked(!folder.Hash.isEmpty() || folder.SecondEye);
    }
    ui->btnSecondEye->setEnabled(ui->chkSecondEye->isChecked());

    ui->lblType->setText(GroupPropsText("Folder", "Folder"));
    ui->lblLocation->setText(RootGroupCaption() + LocationForDisplay(folder.GetLocation()));
    const TFolderContents contents = CountFolderContents(folder, EntryDialogTodayNumber());
    ui->lblContains->setText(GroupPropsText("IDS_0", "%d folders, %d passwords [%d expired]")
                                 .replace(QStringLiteral("%d"), QString::number(contents.Folders))
                                 .replace(QStringLiteral("%d"), QString::number(contents.Passwords))
                                 .replace(QStringLiteral("%d"), QString::number(contents.Expired)));
}

void TfrmGroupProps::LoadCategories(const QString& text)
{
    ui->cbCategory->clear();
    if (const TPassFile* database = FCurrentFrame->WorkingFile())
        ui->cbCategory->addItems(database->Categories.Items());
    // Filling an empty combo box selects its first item. The selection is cleared and the text set
    // last, so a category that is missing from the list is shown too.
    ui->cbCategory->setCurrentIndex(-1);
    ui->cbCategory->setEditText(text);
}

void TfrmGroupProps::SetReadOnly()
{
    ui->PassIDEdit->setReadOnly(true);
    ui->memComments->setReadOnly(true);
    for (QWidget* control : {static_cast<QWidget*>(ui->btnChangeIcon), static_cast<QWidget*>(ui->btnResetIcon),
                             static_cast<QWidget*>(ui->btnSelectCategory), static_cast<QWidget*>(ui->cbCategory)})
        control->setEnabled(false);
}

void TfrmGroupProps::ShowIcon()
{
    // A temporary folder item carries just the dialog's icon choice, so the image lookup works on
    // unsaved changes without touching the real folder.
    TInfo2Item shown;
    shown.IsGroup = true;
    shown.ImageIndex = FImageIndex;
    shown.ImageCustom = FImageCustom;
    const TDatabaseIcons icons(FCurrentFrame->WorkingFile());
    const IEntryIconList& large = FCurrentFrame->imlMainLarge();
    int index = ItemImageIndex(&icons, shown);
    // An index outside the large image list falls back to the standard folder image.
    if (index < 0 || index >= large.Count())
        index = kFolderImage;
    const QIcon icon = large.Icon(index);
    ui->imgIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(large.Size()));
    ui->imgIcon->setProperty("imageIndex", index);
}

// done() compares these values with the folder and Store writes them, so the question and the
// writing work from the same reading of the controls. An unticked expiry becomes kNoExpiry, and an
// importance without a choice is -1.
TFolderValues TfrmGroupProps::Values() const
{
    return {ui->cbCategory->currentText(), ui->edtTags->text(), ui->cbImportance->currentIndex(),
            ui->dtExpiresOn->Checked() ? ui->dtExpiresOn->DayNumber() : kNoExpiry};
}

TPassOnFlags TfrmGroupProps::PassOn() const
{
    // FMustChange is filled after the answer No as well, so FMustApplyChanges decides: No gives
    // empty flags, Yes the changed ones.
    return FMustApplyChanges ? FMustChange : TPassOnFlags{};
}

// Writes to the given target and not to FGroup; the caller passes a detached copy, which it can
// drop if the server refuses the update.
void TfrmGroupProps::Store(TInfo2Item& target)
{
    const TFolderValues values = Values();
    target.SetComment(ui->memComments->toPlainText());
    target.ImageIndex = FImageIndex;
    target.ImageCustom = FImageCustom;
    target.ImageName = FImageName;
    target.ID = ui->PassIDEdit->text();
    target.AssignCDate(EntryDialogNow());
    target.Category = values.Category;
    if (values.Importance >= 0)
        target.Importance = values.Importance;
    target.EDate = values.Expiry;
    target.Tags = values.Tags;
    // Without a change made in this dialog, the target keeps the hash and flag it came with.
    if (FMustChangeSecondPassword) {
        const TSecondPasswordHash hashed = HashSecondPassword(FNewSecondPassword.Text());
        target.Hash = hashed.Hash;
        // An empty new password stands for removal and clears the flag.
        target.SecondEye = !FNewSecondPassword.IsEmpty();
        // A new hash is entered with its key, unless it is empty or already listed.
        if (!hashed.Hash.isEmpty() && !UnlockedKeys().Contains(hashed.Hash))
            UnlockedKeys().Add(hashed.Hash, hashed.Key);
    }
}

// OK and Cancel both end here, as accept() and reject() call done(). Returning without the base
// call keeps the dialog open.
void TfrmGroupProps::done(int result)
{
    // Reset on each attempt, since an earlier OK may have been called off at the question and the
    // values edited since.
    FMustApplyChanges = false;
    FMustChange = {};
    if (result == QDialog::Accepted && !ClosingModalDialogs() && !IsServerDatabase(FCurrentFrame->CurFile())) {
        const TPassOnDecision decision = ChangedForContents(*FGroup, Values());
        if (decision.Flags.Any()) {
            TTaskDialog question;
            question.Title = QString();
            question.Text =
                GroupPropsText("IDS_1", "The following parameters have been changed:  %sDo you want to apply the "
                                        "change to all sub-items?")
                    .replace(QStringLiteral("%s"),
                             QLatin1Char('\n') + decision.Parameters.join(QLatin1Char('\n')) + QLatin1Char('\n'));
            question.MainIcon = QMessageBox::Question;
            question.CommonButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            question.DefaultResult = TTaskDialog::mrYes;
            const int answer = EntryDialogTaskDialog(this, question);
            // Cancel, or closing the question, returns to the open dialog with the input intact.
            if (answer != TTaskDialog::mrYes && answer != TTaskDialog::mrNo)
                return;
            FMustChange = decision.Flags;
            FMustApplyChanges = answer == TTaskDialog::mrYes;
        }
    }
    QDialog::done(result);
}

// Counts from today, not from the date in the field. The values come from the Extend menu, with 0
// from the button itself.
void TfrmGroupProps::ExtendClick(int days)
{
    const QDate today = EntryDialogToday();
    switch (days) {
    case -1:
        ui->dtExpiresOn->SetChecked(false);
        return;
    case 0: {
        // A default at or past kNoExpiry means no expiry, so the box is unticked and the date
        // stays as it was.
        const double day = GetDefaultExpiryDate(ProgramOptions.ExpiryMode, today);
        ui->dtExpiresOn->SetChecked(day < kNoExpiry);
        if (day < kNoExpiry)
            ui->dtExpiresOn->SetDayNumber(day);
        return;
    }
    case 30:
        ui->dtExpiresOn->SetChecked(true);
        // 30 and 365 stand for one and twelve calendar months, not for that many days. From 31
        // January one month leads to the last day of February, where 30 days would run into March.
        // The other periods are added as plain days, such as 91 for three months.
        ui->dtExpiresOn->setDate(today.addMonths(1));
        return;
    case 365:
        ui->dtExpiresOn->SetChecked(true);
        ui->dtExpiresOn->setDate(today.addMonths(12));
        return;
    default:
        ui->dtExpiresOn->SetChecked(true);
        ui->dtExpiresOn->setDate(today.addDays(days));
        return;
    }
}

void TfrmGroupProps::btnChangeIconClick()
{
    // A negative index, as left by Reset, opens the selector on the standard folder image.
    TEntryIconChoice choice{FImageIndex < 0 ? kFolderImage : FImageIndex, FImageCustom, FImageName};
    bool listsChanged = false;
    if (SelectEntryIcon(this, *FCurrentFrame, choice, listsChanged, false, QString())) {
        FImageIndex = choice.ImageIndex;
        FImageCustom = choice.ImageCustom;
        FImageName = choice.ImageName;
        if (const TPassFile* database = FCurrentFrame->WorkingFile())
            FGroup->UpdateImage(database->IconItems());
        if (listsChanged) {
            // The lists must be reloaded before ShowIcon below, which draws from the large image
            // list and would miss a newly added icon.
            FCurrentFrame->LoadImageLists(true);
            FCurrentFrame->MarkModified(true);
        }
    }
    ShowIcon();
}

void TfrmGroupProps::btnResetIconClick()
{
    // -1 leaves the folder without an icon choice of its own. The folder itself changes only when
    // OK stores the value.
    FImageIndex = -1;
    FImageCustom = false;
    FImageName.clear();
    ShowIcon();
}

void TfrmGroupProps::btnSelectCategoryClick()
{
    TPassFile* database = FCurrentFrame->WorkingFile();
    if (database == nullptr)
        return;
    QStringList lines = database->Categories.Items();
    QString selected = ui->cbCategory->currentText();
    if (!EditStringList(this, lines, GroupPropsText("IDS_2", "Edit categories"), GroupPropsText("IDS_3", "Categories"),
                        selected, QStringLiteral("edit-categories")))
        return;
    // The edited list goes into the database at once, so cancelling the folder dialog later does
    // not bring the old list back. The box is then refilled with the category chosen there.
    database->Categories.Assign(lines);
    LoadCategories(selected);
}

bool TfrmGroupProps::AskNewSecondPassword()
{
    const bool keyboardShown = VirtualKeyboardVisible();
    TWipingString password;
    // The answer goes into a local string first, so a cancelled prompt leaves a password entered
    // earlier in this dialog in place.
    const bool given = EntryDialogEnvironment().ChangeSecondPassword(FGroup->Hash, password);
    if (given)
        FNewSecondPassword = std::move(password);
    // Brings the virtual keyboard back after the prompt if it was visible before.
    if (keyboardShown)
        ShowVirtualKeyboard(this, nullptr);
    return given;
}

void TfrmGroupProps::chkSecondEyeClick()
{
    // Setting the box here must not run this handler again.
    const QSignalBlocker blocker(ui->chkSecondEye);
    // The box has already switched when clicked arrives, so checked means that the user has just
    // ticked it and wants to set a password.
    if (ui->chkSecondEye->isChecked()) {
        if (!AskNewSecondPassword()) {
            // The cancelled change still removes the password on OK.
            FNewSecondPassword.Assign(QString());
            ui->chkSecondEye->setChecked(false);
        }
        FMustChangeSecondPassword = true;
    } else if (!FGroup->Hash.isEmpty() && !AskSecondPasswordForItem(*FGroup)) {
        // Unticking asks for the current password if there is one; without it the box is ticked
        // again and nothing changes.
        ui->chkSecondEye->setChecked(true);
    } else {
        // Reached when the folder has no hash or the password was given. Removal still needs the
        // Remove button; any other answer ticks the box again.
        TTaskDialog question;
        question.Title = GroupPropsText("IDS_98", "Remove Second Password");
        question.Text =
            GroupPropsText("IDS_99", "The Second Password is used to prevent uncontrolled access to sensitive "
                                     "information of this entry. If you remove your Second Password, this entry "
                                     "will be accessible in normal mode.");
        question.MainIcon = QMessageBox::Warning;
        question.CommonButtons = QMessageBox::Cancel;
        question.Buttons = {{GroupPropsText("IDS_97", "Remove"), kRemoveResult}};
        question.DefaultResult = TTaskDialog::mrCancel;
        if (EntryDialogTaskDialog(this, question) == kRemoveResult) {
            FNewSecondPassword.Assign(QString());
            FMustChangeSecondPassword = true;
        } else {
            ui->chkSecondEye->setChecked(true);
        }
    }
    // Follows the state the box ended up in, which may differ from what the user clicked.
    ui->btnSecondEye->setEnabled(ui->chkSecondEye->isChecked());
}

void TfrmGroupProps::btnSecondEyeClick()
{
    // Cancelling leaves an earlier change pending as it was; it does not reset the flag.
    if (AskNewSecondPassword())
        FMustChangeSecondPassword = true;
}

namespace entrydialog {

namespace {

// A new category goes into the database's list and, on a server database, to the server.
void AddNewCategory(IEntryEditorView& view, const QString& category)
{
    TPassFile* database = view.WorkingFile();
    if (category.isEmpty() || database == nullptr || database->Categories.IndexOf(category) >= 0)
        return;
    // The server comes first: if it refuses, the category stays out of the local list too, so the
    // two do not drift apart.
    if (IsServerDatabase(view.CurFile()) && !ServerItems().AddCategory(view.CurFile(), category)) {
        MessageBoxes().ShowMessage(mtWarning, GroupPropsText("IDS_4", "Error updating the object on the server."),
                                   ServerItems().LastServerResponse());
        return;
    }
    database->Categories.Add(category);
}

} // namespace

bool ShowGroupPropertiesDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& folder)
{
    // Without an owner the active window becomes the parent, and the form gets the window flag
    // below.
    QWidget* const parent = owner != nullptr ? owner : QApplication::activeWindow();
    dmStorage().CheckItemPolicy(view.WorkingFile(), &folder, rights::Read | rights::Update, 0, false);

    const bool server = IsServerDatabase(view.CurFile());
    // Released after a refused update as well: the folder must not stay locked for everyone else.
    const TServerEditLock lock(view.CurFile(), folder, server && folder.CanModify());
    // Without the edit lock the dialog is not opened at all.
    if (lock.Refused())
        return false;

    const TModalStateGuard modal;
    TfrmGroupProps form(parent, view, folder);
    if (owner == nullptr)
        form.setWindowFlag(Qt::Window);
    // A folder that may not be modified is shown, never written.
    if (form.exec() != QDialog::Accepted || ClosingModalDialogs() || !folder.CanModify())
        return false;

    // The folder's own properties are written into a detached copy; the folder takes them only when the
    // server has accepted them.
    TInfo2Items detached(folder.ParentItem(), view.WorkingFile());
    TInfo2Item& copy = *detached.Add();
    // Copies everything first and lets Store overwrite what the dialog edits, so properties
    // without a control here keep their values.
    folder.CopyPropsTo(copy);
    form.Store(copy);
    // The lock is requested only for a modifiable folder on a server database, so a local folder
    // skips the update and goes straight to the copying.
    if (lock.Held() && !ServerItems().UpdateFolder(view.CurFile(), copy)) {
        if (!ClosingModalDialogs())
            MessageBoxes().ShowMessage(mtWarning, GroupPropsText("IDS_4", "Error updating the object on the server."),
                                       ServerItems().LastServerResponse());
        return false;
    }
    // Checked again because the program may have begun closing its dialogs during the server call;
    // the folder then stays unwritten here.
    if (ClosingModalDialogs())
        return false;
    copy.CopyPropsTo(folder);
    // Set after the copying, so that the folder ends with the change date that Store gave the
    // copy.
    folder.SetCDate(copy.CDate());
    AddNewCategory(view, folder.Category);
    // Runs last, when the folder already holds the new values. After the answer No, PassOn gives
    // empty flags.
    if (!server)
        PassOnToContents(folder, form.PassOn());
    return true;
}

} // namespace entrydialog

} // namespace sv
