/*
 * Shows the properties of an open database on tabbed pages and writes them back after
 * confirmation. ShowDatabaseProperties drives a run: LoadFromView fills the widgets from the
 * view's working file, MakeReadOnly locks them where needed, and ApplyToView stores them once the
 * dialog has closed. Until then the deletions, the second password and a new protection wait in
 * members as pending work, while the icon update, a manual backup and a new storage location act
 * at once. The icon update runs in a thread whose results are applied by UpdateIconsApply and
 * which UpdateIconsDone cleans up.
 */
#include "databases/properties/FileProps.h"

#include "databases/properties/FilePropsView.h"
#include "databases/properties/UpdateIconsThread.h"
#include "ui_FileProps.h"

#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/crypto/KeyDerivation.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "databases/core/saving/Backups.h"
#include "databases/prompts/SecondPasswordDialog.h"
#include "entries/EntryDialogs.h"
#include "entries/EntryIconDownload.h"
#include "entries/EntryIconSelector.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/FileInfo.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/SignInPrompts.h"
#include "services/neighbours/StorageLocationEditor.h"
#include "services/net/Favicon.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/ProgramPolicy.h"
#include "services/settings/SettingsContainer.h"
#include "services/texts/DateTexts.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/FormatText.h"
#include "ui/base/LongWorkFlags.h"
#include "ui/base/ProgressWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>

namespace sv {

namespace {

// Types are numbered from 0, so the count is the highest number plus one. A type added behind
// icPasskey gets no check box until this changes.
constexpr int kEntryTypes = icPasskey + 1;
constexpr int kMaxHint = 1024;
constexpr int kMaxComments = 4096;
constexpr int kFirstCustomImage = 135;
constexpr int kBeginnerMode = 1;
constexpr int kRemoteBackupLocation = 276;

const QString kPropertiesCaption = QStringLiteral("%s Properties");
const QString kReadOnly = QStringLiteral("[Read Only]");
const QString kNotAvailable = QStringLiteral("Not available");
const QString kContains = QStringLiteral("%d folders, %d passwords [%d expired]");
const QString kAttachmentsCount = QStringLiteral("%d (%d KB)");
const QString kDeleteIcons = QStringLiteral("Are you sure you want to delete all the custom icons?");
const QString kDeleteAttachments = QStringLiteral("Are you sure you want to delete all the attachments?");
const QString kDeleteHistory = QStringLiteral("Are you sure you want to delete all the history changes?");
const QString kEmptyBin = QStringLiteral("Are you sure you want to permanently delete these %d items?");
const QString kIgnoredCaption = QStringLiteral("Ignored Websites");
const QString kIgnoredLabel = QStringLiteral("The browser add-ons are not used with the following sites:\n"
                                             "(Hint: You may use the wildcard * in the URLs.)");
const QString kOneSymbolType = QStringLiteral("At least one symbol type must be selected!");
const QString kRemoveSecondTitle = QStringLiteral("Remove Second Password");
const QString kRemoveSecondText = QStringLiteral(
    "The Second Password is used to prevent uncontrolled access to sensitive information of this entry. If you "
    "remove your Second Password, this entry will be accessible in normal mode.");
const QString kNoBackupTarget =
    QStringLiteral("No backup target is set. Choose a local folder or a server for the backups first.");
const QString kBackupCreated = QStringLiteral("Backup file created.");
const QString kNoBackup = QStringLiteral("Could not create backup file!");
const QString kUpdatingIcons = QStringLiteral("Updating web icons. Please wait...");
const QString kIconsUpdated = QStringLiteral("Successfully updated: %d icons; failed: %d icons");

// Indexed by page number, so the order must follow the tabs and a new page needs its own keyword
// here.
const char* const kHelpKeywords[] = {
    "file-properties-general", "file-properties-content", "file-properties-advanced", "file-properties-notes",
    "file-properties-backup",  "file-properties-entries", "file-properties-security",
};

// Walks the tree depth first and adds to the same counts at each level. A folder counts as a
// folder only, then its content is counted; expiry and attachments are looked at for entries
// alone.
void CountInto(const TInfo2Items& items, const double today, TContentCounts& counts)
{
    for (qsizetype i = 0; i < items.Count(); ++i) {
        const TInfo2Item& item = *items[i];
        if (item.IsGroup) {
            ++counts.Folders;
            CountInto(item.SubItems(), today, counts);
            continue;
        }
        ++counts.Entries;
        // Dates up to 1 and from kNoExpiry on mean no expiry. An entry is still valid on its last
        // day: with today at 46000, a date of 46000 is not expired and 45999 is.
        if (item.EDate > 1 && item.EDate < kNoExpiry && today > item.EDate)
            ++counts.Expired;
        const TAttachments& attachments = item.Attachments();
        counts.Attachments += static_cast<int>(attachments.Count());
        for (qsizetype k = 0; k < attachments.Count(); ++k)
            counts.AttachmentBytes += attachments[k]->StoredSize();
    }
}

QString FolderText(const QString& path)
{
    // A bare file name has the path ".", which would tell the user nothing, so it becomes an empty
    // text.
    const QString folder = QFileInfo(path).path();
    return folder == QStringLiteral(".") ? QString() : QDir::toNativeSeparators(folder);
}

QString CloudFolder(TFileLocation location)
{
    switch (location) {
    case flDropbox:
        return QStringLiteral("Dropbox/Apps/Sentrova Vault/");
    case flGoogleDrive:
        return QStringLiteral("Google Drive/Sentrova Vault/");
    case flOneDrive:
        return QStringLiteral("OneDrive/Sentrova Vault/");
    case flBoxNet:
        return QStringLiteral("Box/Sentrova Vault/");
    case flHiDrive:
        return QStringLiteral("HiDrive/Sentrova Vault/");
    // Other locations give an empty text, which LoadFromView takes as the sign to derive the
    // folder from the display name.
    default:
        return {};
    }
}

TSettingsContainer* AppSettings()
{
    return dmStorage().AppSettings();
}

} // namespace

TContentCounts CountDatabaseContent(const TInfo2Items& items)
{
    TContentCounts counts;
    // The start of the day, not the current time, so that the count does not change in the course
    // of a day.
    const double today = std::floor(FromQDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))));
    CountInto(items, today, counts);
    return counts;
}

// Builds and connects the widgets without any database data; LoadFromView has to follow before the
// dialog is shown. The connections are made first, so loading already sends toggled and
// valueChanged signals to the handlers, while clicked comes from the user alone.
TfrmFileProps::TfrmFileProps(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TfrmFileProps>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFileProps"));
    // Wide enough for all seven page tabs side by side.
    setMinimumWidth(620);
    ui->pcMain->setCurrentIndex(fpGeneral);
    ui->memHint->installEventFilter(this);
    ui->memComments->installEventFilter(this);
    ui->imgIcon->installEventFilter(this);
    // The icon update asks the favicon service; without one there is nothing to ask.
    ui->btnRebuildIcons->setVisible(!FaviconServiceBase().isEmpty());
    connect(ui->btnRebuildIcons, &QPushButton::clicked, this, &TfrmFileProps::btnRebuildIconsClick);
    auto* entryLayout = ui->grpEntries->layout();
    // One check box for each entry type, with the type number as its tag. LoadFromView and
    // ApplyToView use that tag as the bit number in InfoClasses.
    for (int type = 0; type < kEntryTypes; ++type) {
        auto* box = new QCheckBox(InfoClassToStr(type), ui->grpEntries);
        box->setObjectName(QStringLiteral("chkEntryType%1").arg(type));
        box->setProperty("tag", type);
        entryLayout->addWidget(box);
        EntryTypeBoxes.push_back(box);
    }
    // The tags double from box to box: 1 lowercase, 2 uppercase, 4 numbers, 8 special characters.
    // They are the bits of PolicySelectedGroups, so changing the order of the list would change
    // the meaning of stored databases.
    int tag = 1;
    for (QCheckBox* box : {ui->chkboxLowercase, ui->ChkBoxUppercase, ui->chkBoxNumbers, ui->chkBoxSpecialChr}) {
        box->setProperty("tag", tag);
        tag <<= 1;
        connect(box, &QCheckBox::clicked, this, [this, box] { chkboxLowercaseClick(box); });
    }
    connect(ui->rbAllSymbolGroups, &QRadioButton::clicked, this,
            [this] { chkboxLowercaseClick(ui->rbAllSymbolGroups); });
    connect(ui->rbAtLeastSymbols, &QRadioButton::clicked, this, [this] { chkboxLowercaseClick(ui->rbAtLeastSymbols); });
    // valueChanged is sent for setValue() in code as well, which is why the handler tests
    // FLoading.
    connect(ui->upMinNumberGroups, &QSpinBox::valueChanged, this,
            [this] { chkboxLowercaseClick(ui->upMinNumberGroups); });
    connect(ui->chkPolicyForce, &QCheckBox::toggled, this, &TfrmFileProps::chkPolicyForceClick);
    connect(ui->chkDictionary, &QCheckBox::toggled, this, &TfrmFileProps::chkPolicyForceClick);
    connect(ui->chkRemoteLocation, &QCheckBox::toggled, this, &TfrmFileProps::LocationClick);
    connect(ui->chkLocalSystem, &QCheckBox::toggled, this, &TfrmFileProps::LocationClick);
    connect(ui->chkCreateAuto, &QCheckBox::toggled, ui->seInterval, &QWidget::setEnabled);
    connect(ui->chkKeepHistory, &QCheckBox::toggled, this, &TfrmFileProps::chkKeepHistoryClick);
    connect(ui->rbRecycleDelete, &QRadioButton::toggled, this, &TfrmFileProps::RecycleClick);
    connect(ui->btnEditIcons, &QPushButton::clicked, this, &TfrmFileProps::btnEditIconsClick);
    connect(ui->btnEditAttachments, &QPushButton::clicked, this, &TfrmFileProps::btnEditAttachmentsClick);
    connect(ui->btnClearHistory, &QPushButton::clicked, this, &TfrmFileProps::btnClearHistoryClick);
    connect(ui->btnEmptyRecycleBin, &QPushButton::clicked, this, &TfrmFileProps::btnEmptyRecycleBinClick);
    connect(ui->btnIgnored, &QPushButton::clicked, this, &TfrmFileProps::btnIgnoredClick);
    connect(ui->btnChangeAuth, &QPushButton::clicked, this, &TfrmFileProps::btnChangeAuthClick);
    connect(ui->chkSecondEye, &QCheckBox::clicked, this, &TfrmFileProps::chkSecondEyeClick);
    connect(ui->btnSecondEye, &QPushButton::clicked, this, &TfrmFileProps::btnSecondEyeClick);
    connect(ui->btnCreate, &QPushButton::clicked, this, &TfrmFileProps::btnCreateClick);
    connect(ui->btnBrowseBackup, &QPushButton::clicked, this, &TfrmFileProps::btnBrowseBackupClick);
    connect(ui->btnAddStorage, &QPushButton::clicked, this, &TfrmFileProps::btnAddStorageClick);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pcMain, &QTabWidget::currentChanged, this,
            [this](int page) { setProperty("helpKeyword", QString::fromLatin1(kHelpKeywords[page])); });
    ui->btnOK->setDefault(true);
}

// The thread was given this dialog, and a QThread must not be destroyed while it runs. It is
// therefore asked to stop and waited for before the members go.
TfrmFileProps::~TfrmFileProps()
{
    if (m_iconsThread) {
        m_iconsThread->requestInterruption();
        m_iconsThread->wait();
        HideProgress();
    }
}

bool TfrmFileProps::IsServerDatabase() const
{
    return FTempCurFile.Location == flDIZServer;
}

// Fills all pages from the view's working file, which must not be null. FCurrentFrame and
// FTempCurFile are set first because the helpers called further down read them. MakeReadOnly has
// to come after this method, since the code here enables and disables controls itself.
void TfrmFileProps::LoadFromView(IFilePropsView& view)
{
    FCurrentFrame = &view;
    TPassFile& database = *view.WorkingFile();
    FTempCurFile = view.CurFile();
    // Keeps the policy handler quiet while values arrive one by one; the scope guard resets the
    // flag on each way out, an exception included.
    FLoading = true;
    const auto loaded = qScopeGuard([this] { FLoading = false; });

    const bool server = IsServerDatabase();
    QString shownName;
    // For local and USB files the display name is the real path. For the others the size on the
    // General page comes from the local copy, while the title shows the display name.
    if (FTempCurFile.Location == flLocal || FTempCurFile.Location == flUSB) {
        FLocalFile = FTempCurFile.DisplayFileName;
        ui->edtFileName->setText(QFileInfo(FTempCurFile.DisplayFileName).fileName());
        ui->lblPath->setText(FolderText(FTempCurFile.DisplayFileName));
        shownName = ui->edtFileName->text();
    } else {
        FLocalFile = FTempCurFile.LocalFileName;
        const QString name = QFileInfo(FLocalFile).fileName();
        ui->edtFileName->setText(name);
        const QString cloud = CloudFolder(FTempCurFile.Location);
        // Without a fixed cloud folder the path is what remains of the display name once the file
        // name is taken out: "server/data/my.db" with "my.db" gives "server/data/". The cut is
        // made on a temporary, so FTempCurFile keeps its full name.
        ui->lblPath->setText(cloud.isEmpty() && !name.isEmpty()
                                 ? QString(FTempCurFile.DisplayFileName).remove(name, Qt::CaseInsensitive)
                                 : cloud);
        shownName = FTempCurFile.DisplayFileName;
    }
    setWindowTitle(FormatText(kPropertiesCaption, {shownName}));

    ui->cbAuthenticationType->clear();
    // The order must match the numbers of the AuthType values, because the enum is cast straight
    // to an index here and in btnChangeAuthClick.
    ui->cbAuthenticationType->addItems({QStringLiteral("Master password"),
                                        QStringLiteral("Master password and key file"), QStringLiteral("Key file")});
    ui->cbAuthenticationType->setCurrentIndex(static_cast<int>(FTempCurFile.AuthType));
    ui->btnChangeAuth->setEnabled(database.CanModify && !server);
    ui->chkCompressed->setChecked(database.Compressed);

    ui->chkKeepHistory->setChecked(database.KeepHistory);
    ui->upMaxHistory->setValue(database.MaxHistory);
    // 0 stands for the delete choice and any other number for keeping. For 0 the number box keeps
    // its form value, ready for a user who switches over.
    ui->rbRecycleDelete->setChecked(database.RecycleKeepNumber == 0);
    ui->rbRecycleKeep->setChecked(database.RecycleKeepNumber != 0);
    if (database.RecycleKeepNumber != 0)
        ui->seRecycleKeepNumber->setValue(database.RecycleKeepNumber);

    // The box says the opposite of the stored flag; ApplyToView turns it round again.
    ui->ckbViewAsText->setChecked(!database.LastShowEditPass);
    ui->chkDictionary->setChecked(database.DictionaryCheck);
    ui->chkPolicyForce->setChecked(database.PolicyForce);
    ui->upMinPassLength->setValue(database.PolicyMinLength);
    // Each box tests its own bit: a stored 5 ticks lowercase (1) and numbers (4).
    for (QCheckBox* box : {ui->chkboxLowercase, ui->ChkBoxUppercase, ui->chkBoxNumbers, ui->chkBoxSpecialChr})
        box->setChecked((database.PolicySelectedGroups & box->property("tag").toInt()) != 0);
    ui->rbAllSymbolGroups->setChecked(!database.PolicyIncludeAtLeast);
    ui->rbAtLeastSymbols->setChecked(database.PolicyIncludeAtLeast);
    ui->upMinNumberGroups->setValue(database.PolicyMinGroups);
    ui->chkExcludeBad->setChecked(database.PolicyExcludeBad);
    ui->edtExcludeBad->setText(database.PolicyExcludeBadChars);
    ui->chkMustUseSecondPassword->setChecked(database.MustUseSecondPass);

    ui->memHint->setPlainText(database.Hint.left(kMaxHint));
    ui->memComments->setPlainText(database.Comments.left(kMaxComments));
    ui->memHint->setReadOnly(!database.CanModify);
    ui->memComments->setReadOnly(!database.CanModify);

    // For a server database the ignored sites live in the program settings, not in the database.
    // ApplyToView makes the same distinction when it writes them.
    FTempSites = server && AppSettings() ? AppSettings()->SitesToIgnoreStatic : database.SitesToIgnore.Items();
    ShowContentCounts();
    LoadBackupSettings(database);

    // Bit n of InfoClasses belongs to entry type n, so type 3 is tested with 8.
    for (QCheckBox* box : EntryTypeBoxes)
        box->setChecked((database.InfoClasses & (1u << box->property("tag").toInt())) != 0);
    ui->grpEntries->setEnabled(database.CanModify && !server);

    // The icon is held in members rather than a widget, so a new choice changes the database only
    // in ApplyToView.
    FImageIndex = database.ImageIndex;
    FImageCustom = database.ImageCustom;
    FImageName = database.ImageName;
    ShowIcon();
    ui->imgIcon->setCursor(server ? Qt::ArrowCursor : Qt::PointingHandCursor);

    // A stored hash is the sign that the database has a second password.
    ui->chkSecondEye->setChecked(!database.Hash.isEmpty());
    ui->pnlSecond->setEnabled(database.CanSecondPass);
    UpdateSecondEyeButton();

    // toggled is sent only on a change, so a box whose loaded value equals its form default has
    // not called its handler. These direct calls bring the dependent controls in line in either
    // case.
    chkPolicyForceClick();
    LocationClick();
    chkKeepHistoryClick();
    RecycleClick();
    ui->seInterval->setEnabled(ui->chkCreateAuto->isChecked());
    // Comes last so that nothing above enables these controls again.
    if (server) {
        ui->lblProtectedBy->setEnabled(false);
        ui->cbAuthenticationType->setEnabled(false);
        ui->btnChangeAuth->setEnabled(false);
        ui->chkCompressed->setEnabled(false);
        ui->tsContent->setEnabled(false);
        ui->tsAdvanced->setEnabled(false);
        ui->tsBackup->setEnabled(false);
    }
}

// Refreshes what depends on the moment of showing: file size, modification date, number of ignored
// sites and the visible tabs.
void TfrmFileProps::showEvent(QShowEvent* event)
{
    setProperty("helpKeyword", QString::fromLatin1(kHelpKeywords[ui->pcMain->currentIndex()]));
    // -1 marks a size that cannot be given, so an existing empty file still shows as 0.00 KB. 1536
    // bytes show as 1.50 KB.
    const std::int64_t size =
        FLocalFile.isEmpty() || !QFileInfo(FLocalFile).isFile() ? -1 : GetFileSizeByName(FLocalFile);
    ui->labFileSize->setText(size < 0 ? kNotAvailable
                                      : QStringLiteral("%1 KB").arg(static_cast<double>(size) / 1024.0, 0, 'f', 2));
    if (FCurrentFrame != nullptr && FCurrentFrame->WorkingFile() != nullptr)
        ui->labModified->setText(DateTimeToStr(FCurrentFrame->WorkingFile()->LastModified));
    ui->lblIgnored->setText(QString::number(FTempSites.size()));
    const bool beginner = ProgramOptions.Mode == kBeginnerMode;
    // Beginner mode hides both pages, and a server database hides the backup page in the other
    // modes too. Hidden pages keep their loaded values, which ApplyToView writes back like the
    // rest.
    ui->pcMain->setTabVisible(fpAdvanced, !beginner);
    ui->pcMain->setTabVisible(fpBackup, !beginner && !IsServerDatabase());
    QDialog::showEvent(event);
}

bool TfrmFileProps::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in one of the two memos cancels the whole dialog, and the key is consumed here.
    if ((watched == ui->memHint || watched == ui->memComments) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // The picture has no click signal of its own, so the release of a mouse button on it opens the
    // icon choice.
    if (watched == ui->imgIcon && event->type() == QEvent::MouseButtonRelease) {
        imgIconClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Pending deletions are shown as done: icons and attachments read 0 once their flag is set,
// although the database still holds them until ApplyToView. Kilobytes are rounded down, so 2047
// bytes show as 1 KB.
void TfrmFileProps::ShowContentCounts()
{
    TPassFile& database = *FCurrentFrame->WorkingFile();
    const TContentCounts counts = CountDatabaseContent(database.Passwords());
    ui->lblContains->setText(FormatText(kContains, {counts.Folders, counts.Entries, counts.Expired}));
    ui->lblCustomIcons->setText(QString::number(FDeleteCustomIcons ? 0 : database.IconsCount()));
    ui->lblAttachments->setText(
        FDeleteAttachments
            ? QStringLiteral("0")
            : FormatText(kAttachmentsCount, {counts.Attachments, static_cast<int>(counts.AttachmentBytes / 1024)}));
}

void TfrmFileProps::ShowIcon()
{
    // Custom icons follow the built-in ones in the list: custom index 2 is picture 137. A negative
    // built-in index means that none was chosen and shows picture 4.
    const int index = FImageCustom ? FImageIndex + kFirstCustomImage : (FImageIndex < 0 ? 4 : FImageIndex);
    const QIcon icon = FCurrentFrame ? FCurrentFrame->imlMainLarge().Icon(index) : QIcon();
    ui->imgIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(32, 32));
}

// Keeps the symbol policy consistent after each change: at least one symbol type is ticked, and no
// more groups are demanded than there are types ticked.
void TfrmFileProps::chkboxLowercaseClick(QObject* sender)
{
    if (FLoading)
        return;
    int checked = 0;
    for (QCheckBox* box : {ui->chkboxLowercase, ui->ChkBoxUppercase, ui->chkBoxNumbers, ui->chkBoxSpecialChr})
        checked += box->isChecked() ? 1 : 0;
    if (checked == 0) {
        if (!FReadOnly)
            MessageBoxes().ShowMessage(mtInformation, QString(), kOneSymbolType);
        // The sender is the box that was just unticked as the last one, so it is ticked again.
        // setChecked() sends no clicked signal and does not come back here.
        if (auto* box = qobject_cast<QCheckBox*>(sender))
            box->setChecked(true);
        checked = 1;
    }
    // With two types ticked and a minimum of 3, the minimum drops to 2. FLoading stops the
    // valueChanged signal of this correction from entering the handler again.
    if (ui->upMinNumberGroups->value() > checked) {
        FLoading = true;
        ui->upMinNumberGroups->setValue(checked);
        FLoading = false;
    }
}

void TfrmFileProps::chkPolicyForceClick()
{
    // Once the dialog is read-only, this handler and the similar ones below must not enable what
    // MakeReadOnly has locked.
    if (FReadOnly)
        return;
    const bool on = ui->chkPolicyForce->isChecked();
    ui->grpPolicy->setEnabled(on);
}

void TfrmFileProps::LocationClick()
{
    if (FReadOnly)
        return;
    ui->cbLocation->setEnabled(ui->chkRemoteLocation->isChecked());
    ui->btnAddStorage->setEnabled(ui->chkRemoteLocation->isChecked());
    ui->edtLocalBackup->setEnabled(ui->chkLocalSystem->isChecked());
    ui->btnBrowseBackup->setEnabled(ui->chkLocalSystem->isChecked());
}

void TfrmFileProps::chkKeepHistoryClick()
{
    if (FReadOnly)
        return;
    ui->upMaxHistory->setEnabled(ui->chkKeepHistory->isChecked());
    ui->lblMaxHistory->setEnabled(ui->chkKeepHistory->isChecked());
}

void TfrmFileProps::RecycleClick()
{
    if (FReadOnly)
        return;
    ui->seRecycleKeepNumber->setEnabled(ui->rbRecycleKeep->isChecked());
    ui->lblRecycleKeepNumber->setEnabled(ui->rbRecycleKeep->isChecked());
}

// Sets a flag and the shown count; the icons go in ApplyToView, or earlier when an icon update
// starts.
void TfrmFileProps::btnEditIconsClick()
{
    if (!MessageBoxes().AskWarningQuestion(QString(), kDeleteIcons))
        return;
    FDeleteCustomIcons = true;
    ui->lblCustomIcons->setText(QStringLiteral("0"));
}

void TfrmFileProps::btnEditAttachmentsClick()
{
    if (!MessageBoxes().AskWarningQuestion(QString(), kDeleteAttachments))
        return;
    FDeleteAttachments = true;
    ui->lblAttachments->setText(QStringLiteral("0"));
}

void TfrmFileProps::btnClearHistoryClick()
{
    if (MessageBoxes().AskWarningQuestion(QString(), kDeleteHistory))
        FDeleteHistory = true;
}

void TfrmFileProps::btnEmptyRecycleBinClick()
{
    // The number names what is in the bin now; the bin itself is emptied in ApplyToView.
    const int inBin = static_cast<int>(FCurrentFrame->WorkingFile()->TrashCan().Count());
    if (MessageBoxes().AskWarningQuestion(QString(), FormatText(kEmptyBin, {inBin})))
        FDeleteRecycleBin = true;
}

void TfrmFileProps::btnIgnoredClick()
{
    // The editor works on a separate list, so a cancelled edit leaves FTempSites as it was.
    QStringList sites = FTempSites;
    QString selected;
    if (!EntryDialogs().EditStringList(this, sites, kIgnoredCaption, kIgnoredLabel, selected,
                                       QStringLiteral("ignored-websites")))
        return;
    FTempSites = sites;
    ui->lblIgnored->setText(QString::number(FTempSites.size()));
}

void TfrmFileProps::imgIconClick()
{
    if (FReadOnly || IsServerDatabase() || FCurrentFrame == nullptr)
        return;
    TEntryIconChoice choice{FImageIndex < 0 ? 4 : FImageIndex, FImageCustom, FImageName};
    bool listsChanged = false;
    // The database's icon belongs to no entry, so no address is proposed.
    const bool chosen = SelectEntryIcon(this, *FCurrentFrame, choice, listsChanged, false, QString());
    // The icon lists may have been changed in the selector even when no icon was chosen in the
    // end, so this comes before the test of chosen.
    if (listsChanged) {
        FCurrentFrame->LoadImageLists(false);
        FCurrentFrame->MarkModified(true);
    }
    if (!chosen)
        return;
    FImageIndex = choice.ImageIndex;
    FImageCustom = choice.ImageCustom;
    FImageName = choice.ImageName;
    ShowIcon();
}

// Collects a new protection in a dialog of its own and keeps it in FProtectionChange; the database
// gets it in ApplyToView. Other file types than the two tested here have nothing to change.
void TfrmFileProps::btnChangeAuthClick()
{
    if (FTempCurFile.FileType != ftVLTD && FTempCurFile.FileType != ftVLTE)
        return;
    TPassFile& database = *FCurrentFrame->WorkingFile();
    // The policy check is given the database's password history, so it applies where a master
    // password is part of the protection. EAbort from it ends the click without a message of its
    // own.
    if (FTempCurFile.AuthType == atPasswordOnly || FTempCurFile.AuthType == atPasswordAndExtKey) {
        const TDatabasePasswordHistory history(database);
        try {
            ProgramPolicy().CheckFeature(kFeatureChangeSignIn, {{}, &history});
        } catch (const EAbort&) {
            return;
        }
    }
    TProtectionChange change;
    if (!ExecuteChangeProtection(this, database, FTempCurFile, change))
        return;
    // The new hint and comments go into the memos so that the user can still edit them;
    // ApplyToView reads them back from there.
    ui->memHint->setPlainText(change.Hint.left(kMaxHint));
    ui->memComments->setPlainText(change.Comments.left(kMaxComments));
    ui->cbAuthenticationType->setCurrentIndex(static_cast<int>(change.NewFile.AuthType));
    FProtectionChange = std::move(change);
}

void TfrmFileProps::SetSecondEye(bool checked)
{
    // Signals are blocked while the code corrects the box, so the button beside it is updated by a
    // direct call.
    const QSignalBlocker detached(ui->chkSecondEye);
    ui->chkSecondEye->setChecked(checked);
    UpdateSecondEyeButton();
}

void TfrmFileProps::UpdateSecondEyeButton()
{
    ui->btnSecondEye->setEnabled(!FReadOnly && ui->chkSecondEye->isChecked());
}

// Runs after the click has already changed the box: ticked now means that a password is to be set,
// unticked that it is to be removed. Nothing reaches the database here; FNewSecondPassword and
// FMustChangeSecondPassword carry the decision to ApplyToView, and an empty password stands for
// removal.
void TfrmFileProps::chkSecondEyeClick()
{
    TPassFile& database = *FCurrentFrame->WorkingFile();
    if (ui->chkSecondEye->isChecked()) {
        TWipingString password;
        // database.Hash is still the stored one, so a user who unticked the box and ticks it again
        // must type the current password first.
        const bool set = ExecuteChangeSecondPassword(database.Hash, password);
        // A cancelled prompt leaves an empty password pending, in step with the box that goes back
        // to unticked.
        FNewSecondPassword = set ? std::move(password) : TWipingString();
        FMustChangeSecondPassword = true;
        SetSecondEye(set);
        return;
    }
    // Removing a stored password takes the password itself. One that was set in this dialog and
    // not yet applied is not asked for, because the database has no hash of it so far.
    if (!database.Hash.isEmpty() && !AskSecondPasswordForFile(database)) {
        SetSecondEye(true);
        return;
    }
    if (!MessageBoxes().AskWarningQuestion(kRemoveSecondTitle, kRemoveSecondText)) {
        SetSecondEye(true);
        return;
    }
    FNewSecondPassword = TWipingString();
    FMustChangeSecondPassword = true;
    SetSecondEye(false);
}

// Changes the password while the box stays ticked. After a cancelled prompt an earlier pending
// password remains in force.
void TfrmFileProps::btnSecondEyeClick()
{
    TWipingString password;
    if (!ExecuteChangeSecondPassword(FCurrentFrame->WorkingFile()->Hash, password))
        return;
    FNewSecondPassword = std::move(password);
    FMustChangeSecondPassword = true;
}

void TfrmFileProps::LoadBackupSettings(const TPassFile& database)
{
    // An interval of 0 means no automatic backup; the number box then keeps its form value.
    ui->chkCreateAuto->setChecked(database.BackupInterval > 0);
    if (database.BackupInterval > 0)
        ui->seInterval->setValue(database.BackupInterval);
    ui->edtLocalBackup->setText(database.BackupPath);
    FFileStorage = nullptr;
    if (TSettingsContainer* settings = AppSettings()) {
        for (qsizetype i = 0; i < settings->BackupLocations.Count(); ++i) {
            TFileStorageItem* location = settings->BackupLocations[i];
            // BackupDisplayName holds the UUID of a storage location, not a title. It is compared
            // without regard to case with the locations in the program settings.
            if (!database.BackupDisplayName.isEmpty() &&
                location->UUID.compare(database.BackupDisplayName, Qt::CaseInsensitive) == 0)
                FFileStorage = location;
        }
    }
    ui->chkRemoteLocation->setChecked(!database.BackupDisplayName.isEmpty());
    ui->chkLocalSystem->setChecked(!database.BackupPath.isEmpty());
    // Comes after the search, because the list selects the location that FFileStorage points to.
    BuildLocations();
}

// Fills the list again from the program settings with the locations of the backup kind. Each item
// carries its UUID as data, which SaveBackupSettings stores. Without a match for FFileStorage the
// first item is selected.
void TfrmFileProps::BuildLocations()
{
    ui->cbLocation->clear();
    TSettingsContainer* settings = AppSettings();
    if (settings == nullptr)
        return;
    int selected = -1;
    for (qsizetype i = 0; i < settings->BackupLocations.Count(); ++i) {
        TFileStorageItem* location = settings->BackupLocations[i];
        if (location->LocationID != kRemoteBackupLocation)
            continue;
        ui->cbLocation->addItem(location->Title, location->UUID);
        if (location == FFileStorage)
            selected = ui->cbLocation->count() - 1;
    }
    if (ui->cbLocation->count() > 0)
        ui->cbLocation->setCurrentIndex(selected < 0 ? 0 : selected);
}

void TfrmFileProps::btnAddStorageClick()
{
    TSettingsContainer* settings = AppSettings();
    if (settings == nullptr)
        return;
    // Edited as a local object first, so a cancelled or failed editor leaves no half-filled
    // location in the settings.
    TFileStorageItem location;
    location.UUID = NewFingerprint();
    location.LocationID = kRemoteBackupLocation;
    try {
        if (!StorageLocationEditor().ExecuteStorageLocationProfile(location, true))
            return;
    } catch (const EFeatureNotAvailable&) {
        ShowFeatureNotAvailable();
        return;
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(), ExceptionText(error));
        return;
    }
    TFileStorageItem* added = settings->BackupLocations.Add();
    added->Assign(location);
    // Points to the item that the settings own, not to the local one that ends with this method;
    // BuildLocations then finds and selects it.
    FFileStorage = added;
    BuildLocations();
}

// An unticked choice is stored as an empty text or 0, which LoadBackupSettings reads as off. With
// the automatic backup unticked and 7 in the box, 0 is stored.
void TfrmFileProps::SaveBackupSettings(TPassFile& database) const
{
    database.BackupDisplayName = ui->chkRemoteLocation->isChecked() && ui->cbLocation->currentIndex() >= 0
                                     ? ui->cbLocation->currentData().toString()
                                     : QString();
    database.BackupPath = ui->chkLocalSystem->isChecked() ? ui->edtLocalBackup->text() : QString();
    database.BackupInterval = ui->chkCreateAuto->isChecked() ? ui->seInterval->value() : 0;
}

void TfrmFileProps::btnBrowseBackupClick()
{
    const QString current = ui->edtLocalBackup->text();
    // A folder that does not exist is not proposed as the starting point. Cancelling gives an
    // empty path and leaves the box unchanged.
    const QString folder =
        QFileDialog::getExistingDirectory(this, QString(), QDir(current).exists() ? current : QString());
    if (!folder.isEmpty())
        ui->edtLocalBackup->setText(QDir::toNativeSeparators(folder));
}

// Makes a backup at once. The page's settings are written to the database first, without waiting
// for OK, because the target is read from there.
void TfrmFileProps::btnCreateClick()
{
    TPassFile& database = *FCurrentFrame->WorkingFile();
    SaveBackupSettings(database);
    if (database.BackupPath.trimmed().isEmpty() && database.BackupDisplayName.isEmpty()) {
        MessageBoxes().ShowMessage(mtWarning, QString(), kNoBackupTarget);
        return;
    }
    QString errorText;
    QString fileName;
    // A failure without an error text is passed over without a message.
    if (CreateDatabaseBackup(database, errorText, fileName, false))
        MessageBoxes().ShowMessage(mtInformation, QString(), kBackupCreated + QStringLiteral("\r\n") + fileName);
    else if (!errorText.isEmpty())
        MessageBoxes().ShowMessage(mtWarning, QString(), kNoBackup + QStringLiteral("\r\n") + errorText);
}

// Must run after LoadFromView, which sets the title and enables controls by the loaded values.
// Text boxes become read-only instead of disabled, so their content can still be selected and
// copied.
void TfrmFileProps::MakeReadOnly()
{
    setWindowTitle(windowTitle() + u' ' + kReadOnly);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setReadOnly(true);
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
        memo->setReadOnly(true);
    for (QComboBox* box : findChildren<QComboBox*>())
        box->setEnabled(false);
    for (QAbstractSpinBox* box : findChildren<QAbstractSpinBox*>())
        box->setEnabled(false);
    // The buttons directly in pnlBottom stay usable, so that the dialog can still be closed.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (button->parentWidget() != ui->pnlBottom)
            button->setEnabled(false);
    ui->btnIgnored->setEnabled(IsServerDatabase());
    // From here on the handlers return early and leave the locked controls alone.
    FReadOnly = true;
}

// Writes the widgets and the pending work into the working file; a database that cannot be
// modified is left untouched. Hint and comments come first, because the protection change further
// down takes them from the database.
void TfrmFileProps::ApplyToView(IFilePropsView& view)
{
    TPassFile& database = *view.WorkingFile();
    if (!database.CanModify)
        return;
    database.Comments = ui->memComments->toPlainText().left(kMaxComments);
    database.Hint = ui->memHint->toPlainText().left(kMaxHint);
    database.KeepHistory = ui->chkKeepHistory->isChecked();
    database.MaxHistory = ui->upMaxHistory->value();
    database.PolicyForce = ui->chkPolicyForce->isChecked();
    database.PolicyMinLength = ui->upMinPassLength->value();
    database.PolicyIncludeAtLeast = ui->rbAtLeastSymbols->isChecked();
    // Adds up the tags of the ticked boxes: lowercase and special characters give 1 + 8 = 9.
    int groups = 0;
    for (QCheckBox* box : {ui->chkboxLowercase, ui->ChkBoxUppercase, ui->chkBoxNumbers, ui->chkBoxSpecialChr})
        if (box->isChecked())
            groups |= box->property("tag").toInt();
    database.PolicySelectedGroups = groups;
    database.PolicyMinGroups = ui->upMinNumberGroups->value();
    database.DictionaryCheck = ui->chkDictionary->isChecked();
    database.MustUseSecondPass = ui->chkMustUseSecondPassword->isChecked();
    database.PolicyExcludeBad = ui->chkExcludeBad->isChecked();
    // With the box unticked the stored characters stay, so they are there again when the option is
    // switched on later.
    if (ui->chkExcludeBad->isChecked())
        database.PolicyExcludeBadChars = ui->edtExcludeBad->text();
    database.LastShowEditPass = !ui->ckbViewAsText->isChecked();

    // The deletions confirmed earlier are carried out here. Each flag was set only after the user
    // said yes to its question.
    if (FDeleteHistory)
        database.ClearHistory();
    if (FDeleteAttachments)
        database.ClearAttachments();
    if (FDeleteCustomIcons)
        database.ClearIcons();
    if (FDeleteRecycleBin)
        database.TrashCan().Clear();

    if (IsServerDatabase()) {
        if (TSettingsContainer* settings = AppSettings())
            settings->SitesToIgnoreStatic = FTempSites;
    } else {
        database.SitesToIgnore.Assign(FTempSites);
    }

    database.Compressed = ui->chkCompressed->isChecked();
    // Starts with all classes and clears the unticked ones, so a bit that belongs to no box keeps
    // its value from kAllInfoClasses.
    quint32 classes = kAllInfoClasses;
    for (QCheckBox* box : EntryTypeBoxes)
        if (!box->isChecked())
            classes &= ~(1u << box->property("tag").toInt());
    database.InfoClasses = classes;

    database.ImageIndex = FImageIndex;
    database.ImageCustom = FImageCustom;
    database.ImageName = FImageName;

    // Tests the flag, not the password, since an empty password is a decision too: the removal.
    if (FMustChangeSecondPassword) {
        const TSecondPasswordHash second = HashSecondPassword(QStringView(FNewSecondPassword));
        database.Hash = second.Hash;
        // The key is registered under its new hash, so a later look into the unlocked keys finds
        // the password that the user has just typed.
        if (!second.Hash.isEmpty() && !UnlockedKeys().Contains(second.Hash))
            UnlockedKeys().Add(second.Hash, second.Key);
    }

    if (FProtectionChange) {
        // The commit gives the database the change's description and hint: the ones the user left here.
        FProtectionChange->Comments = database.Comments;
        FProtectionChange->Hint = database.Hint;
        try {
            SaveProgramSettings(dmStorage().SettingsFile());
        } catch (const std::exception&) {
            // The settings file only remembers the last choice; the change itself goes on.
        }
        // Comes after the second password and the other fields above, so the database already
        // holds them when the new protection is committed.
        CommitNewProtection(view.EditableCurFile(), database, *FProtectionChange);
    }

    SaveBackupSettings(database);
    database.RecycleKeepNumber = ui->rbRecycleDelete->isChecked() ? 0 : ui->seRecycleKeepNumber->value();
}

// Returns false for a view without a database. True means that the properties were accepted, also
// when a change of protection was the only reason.
bool ShowDatabaseProperties(IFilePropsView& view, int startPage)
{
    if (view.WorkingFile() == nullptr)
        return false;
    const TModalStateGuard modal;
    TfrmFileProps dialog(view.PropsOwner());
    dialog.ui->pcMain->setCurrentIndex(startPage);
    dialog.LoadFromView(view);
    const TPassFile& database = *view.WorkingFile();
    const bool readOnly = !database.CanModify || view.CurFile().IsReadOnly;
    if (readOnly)
        dialog.MakeReadOnly();
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // A completed change of protection counts as a confirmation even when this dialog is then
    // cancelled; ApplyToView writes the other pages along with it.
    const bool result = confirmed || dialog.FProtectionChange.has_value();
    if (result && !readOnly) {
        // The dialog has closed, but its widgets live until the end of this function and still
        // hold the input.
        dialog.ApplyToView(view);
        // The changed properties of a server database would have to go to the server, which this program
        // cannot reach.
        if (dialog.IsServerDatabase())
            throw EFeatureNotAvailable();
    }
    return result;
}

} // namespace sv

namespace sv {

// Starts the icon update in a thread and returns at once. A click while one is running is ignored.
// The dialog stays disabled until UpdateIconsDone, so the user cannot close it or edit the
// database through it while the thread works on the collected targets.
void TfrmFileProps::btnRebuildIconsClick()
{
    TPassFile* database = FCurrentFrame != nullptr ? FCurrentFrame->WorkingFile() : nullptr;
    if (database == nullptr || m_iconsThread)
        return;
    std::vector<TIconTarget> targets = CollectIconTargets(database->Passwords());
    m_iconTargets = static_cast<int>(targets.size());
    ShowProgress(kUpdatingIcons, QString(), 0, m_iconTargets);
    // Above this modal dialog its Cancel must stay reachable.
    if (TfrmProgress* progress = ProgressWindow(); progress && progress->windowModality() != Qt::ApplicationModal) {
        // A change of modality takes effect only when the window is shown anew, hence the hiding
        // and showing.
        progress->hide();
        progress->setWindowModality(Qt::ApplicationModal);
        progress->show();
    }
    setEnabled(false);
    // The confirmed deletion is done now and its flag dropped; left for ApplyToView, it would also
    // remove the icons that this update brings.
    if (FDeleteCustomIcons) {
        database->ClearIcons();
        FDeleteCustomIcons = false;
    }
    FIconSuccess = 0;
    FIconFailed = 0;
    m_iconsThread = std::make_unique<TUpdateIconsThread>(this, std::move(targets), FIconPause);
    // The lambda for Cancel captures the plain pointer and has the thread object as its context,
    // so the connection ends when the thread is destroyed.
    TUpdateIconsThread* thread = m_iconsThread.get();
    if (TfrmProgress* progress = ProgressWindow())
        connect(progress->btnCancel, &QPushButton::clicked, thread, [thread] { thread->requestInterruption(); });
    // Queued behind the thread's last results, which were posted before it finished.
    connect(thread, &QThread::finished, this, &TfrmFileProps::UpdateIconsDone, Qt::QueuedConnection);
    thread->start();
}

void TfrmFileProps::UpdateIconsProgress(const int count, const QString& url)
{
    // Passes a cancel on to the thread and leaves the progress window alone from then on.
    if (ProgressCancelled) {
        if (m_iconsThread)
            m_iconsThread->requestInterruption();
        return;
    }
    UpdateProgress(QString(), url, count, m_iconTargets);
}

// Puts one downloaded icon into the database and counts the outcome. An empty file name, a view
// without a database, an exception and a negative index all count as failed, so one bad icon does
// not stop the rest.
void TfrmFileProps::UpdateIconsApply(TInfo2Item* entry, const QString& iconFile)
{
    int index = -1;
    if (!iconFile.isEmpty() && FCurrentFrame != nullptr && FCurrentFrame->WorkingFile() != nullptr) {
        try {
            index = EntryIconDownload().ApplyEntryIcon(*FCurrentFrame, *entry, iconFile);
        } catch (const std::exception&) {
            index = -1;
        }
    }
    ++(index < 0 ? FIconFailed : FIconSuccess);
}

void TfrmFileProps::UpdateIconsDone()
{
    // finished arrives through the event queue, so the thread may already be gone.
    if (!m_iconsThread)
        return;
    // The signal is sent shortly before the thread really ends; waiting makes it right to destroy
    // the object on the next line.
    m_iconsThread->wait();
    m_iconsThread.reset();
    setEnabled(true);
    HideProgress();
    if (FCurrentFrame != nullptr && FCurrentFrame->WorkingFile() != nullptr) {
        ui->lblCustomIcons->setText(QString::number(FCurrentFrame->WorkingFile()->IconsCount()));
        FCurrentFrame->LoadImageLists(true);
        FCurrentFrame->MarkModified(true);
    }
    // Comes last, since the message box blocks: by then the dialog is enabled and the progress
    // window closed. Without a single success no message appears.
    if (FIconSuccess > 0)
        MessageBoxes().ShowMessage(mtInformation, QString(), FormatText(kIconsUpdated, {FIconSuccess, FIconFailed}));
}

} // namespace sv
