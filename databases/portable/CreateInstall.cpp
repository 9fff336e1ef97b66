/*
 * Leads the user through copying the program and chosen databases to a drive. Picking a drive
 * points Install at it and refills the database list; Next builds the copy list from the checked
 * rows, compares the room, asks, and starts CopyFiles. The copying runs in the window's own
 * thread, and its two callbacks serve events so that Cancel can be clicked. Cancel and closing
 * only set FAbort while m_copying holds; the callbacks then return false, Install throws, and the
 * wizard goes back to its first page.
 */
#include "databases/portable/CreateInstall.h"

#include "ui_CreateInstall.h"

#include "core/common/Exceptions.h"
#include "platform/Volumes.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/FormatText.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QVBoxLayout>

namespace sv {
namespace {

// The values are the page indexes of PageControl, so Page() can be compared with them directly.
enum TPage { kDestination = 0, kProgress = 1, kFinish = 2 };

const QString kInstallInto = QStringLiteral("Install Sentrova Vault into %s?");
const QString kNoRemovableDrive = QStringLiteral("No removable drive was found.");

// The root "/" stays as it is, while "/media/x" becomes "/media/x/".
QString DriveText(const QString& mountPoint)
{
    return mountPoint.endsWith(QLatin1Char('/')) ? mountPoint : mountPoint + QLatin1Char('/');
}

// The cut goes in the middle, which keeps the start of the path and the file name. A label
// narrower than 200 pixels is treated as 200 wide.
QString Elided(const QLabel& label, const QString& path)
{
    return label.fontMetrics().elidedText(path, Qt::ElideMiddle, std::max(label.width(), 200));
}

} // namespace

// Install is declared before m_source and so is initialised first: it copies its three paths
// before source is moved from. Swapping the two members would hand it moved-from strings.
TfrmCreateInstall::TfrmCreateInstall(TPortableInstallSource source, QWidget* owner)
    : TfrmDialogTemplate(owner), ui(std::make_unique<Ui::TfrmCreateInstall>()),
      Install(source.ProgramDir, source.SettingsFile, source.DatabaseDir), m_source(std::move(source))
{
    setObjectName(QStringLiteral("TfrmCreateInstall"));
    setWindowTitle(QStringLiteral("Install Sentrova Vault on a removable storage device"));
    setProperty("HelpKeyword", QStringLiteral("usb-installation"));
    auto* body = new QWidget(ClientArea());
    ui->setupUi(body);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    resize(640, 520);

    auto* checkAll = new QAction(QStringLiteral("Check all"), ui->lvPswFiles);
    auto* uncheckAll = new QAction(QStringLiteral("Uncheck all"), ui->lvPswFiles);
    ui->lvPswFiles->addAction(checkAll);
    ui->lvPswFiles->addAction(uncheckAll);
    connect(checkAll, &QAction::triggered, this, [this] { SetAllChecked(true); });
    connect(uncheckAll, &QAction::triggered, this, [this] { SetAllChecked(false); });
    // An autorun file means nothing on this platform: the choice stays hidden and off.
    ui->chkInfFile->setChecked(false);
    ui->chkInfFile->setVisible(false);

    // The activated signal comes only from the user's choice, not from setCurrentIndex; that is
    // why EnumerateDrives calls cbDiskChange itself.
    connect(ui->cbDisk, qOverload<int>(&QComboBox::activated), this, [this] { cbDiskChange(false); });
    connect(ui->btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(ui->btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    EnumerateDrives();
    SetPage(kDestination);
}

TfrmCreateInstall::~TfrmCreateInstall() = default;

int TfrmCreateInstall::Page() const
{
    return ui->PageControl->currentIndex();
}

void TfrmCreateInstall::EnumerateDrives()
{
    // The system's own file systems are no place for a portable copy.
    for (const TVolume& volume : RemovableMediaVolumes(Volumes().WritableVolumes())) {
        // AllDrives and cbDisk grow together, so one index serves both; a row skipped or sorted in
        // just one of them would send the copy to another drive.
        AllDrives << volume.MountPoint;
        ui->cbDisk->addItem(QStringLiteral("%1 - %2").arg(
            volume.DisplayName, volume.Removable ? QStringLiteral("Removable drive") : QStringLiteral("Local disk")));
    }
    if (AllDrives.isEmpty())
        return;
    const int last = ProgramOptions.LastUSBDisk;
    // The stored value is a position, not a drive name. With three drives, a stored 1 picks the
    // second, while 5 or -1 picks the last, index 2.
    ui->cbDisk->setCurrentIndex(last >= 0 && last < AllDrives.size() ? last : int(AllDrives.size()) - 1);
    // Silent, because the window is still being constructed and an unreachable drive should not
    // raise a message yet.
    cbDiskChange(true);
}

void TfrmCreateInstall::cbDiskChange(bool silent)
{
    const int index = ui->cbDisk->currentIndex();
    if (index < 0 || index >= AllDrives.size())
        return;
    const QString drive = AllDrives[index];
    // The target has to be set before the list is filled, since each row is compared with its copy
    // under that folder.
    Install.SetTargetRoot(drive);
    if (!Volumes().FreeSpace(drive)) {
        // Rows left from the drive chosen before would carry check marks worked out against the
        // wrong copies.
        ui->lvPswFiles->clear();
        if (!silent)
            MessageBoxes().ShowMessage(mtWarning, QString(),
                                       QStringLiteral("Cannot access disk %1\nError: %2")
                                           .arg(DriveText(drive), SysErrorMessage(ERROR_NOT_READY)));
        UpdateButtons();
        return;
    }
    FillDatabaseList();
    UpdateButtons();
}

void TfrmCreateInstall::FillDatabaseList()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ui->lvPswFiles->clear();
    for (const TPortableInstall::TDatabaseRow& row : Install.DatabaseRows()) {
        auto* item = new QTreeWidgetItem(ui->lvPswFiles);
        item->setText(0, row.FileName);
        item->setText(1, QLocale().toString(ToQDateTime(row.Modified), QLocale::ShortFormat));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Checking a row that is not newer copies nothing: AddCopyPair compares the times again
        // and drops it.
        item->setCheckState(0, row.Newer ? Qt::Checked : Qt::Unchecked);
    }
    ui->lvPswFiles->resizeColumnToContents(0);
    QGuiApplication::restoreOverrideCursor();
}

void TfrmCreateInstall::SetAllChecked(bool checked)
{
    for (int i = 0; i < ui->lvPswFiles->topLevelItemCount(); ++i)
        ui->lvPswFiles->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

QStringList TfrmCreateInstall::CheckedDatabases() const
{
    QStringList checked;
    for (int i = 0; i < ui->lvPswFiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->lvPswFiles->topLevelItem(i);
        // Column 0 holds the full path, which BuildCopyList uses as the source to copy.
        if (item->checkState(0) == Qt::Checked)
            checked << item->text(0);
    }
    return checked;
}

// Needs a valid drive index and a copy list already built, as btnNextClick provides. The room must
// be strictly greater than the estimate: 32768 bytes free for 32768 required is refused. A drive
// that reports no figure gives false without a message.
bool TfrmCreateInstall::CheckFreeSpace()
{
    const QString drive = AllDrives[ui->cbDisk->currentIndex()];
    const std::optional<std::int64_t> free = Volumes().FreeSpace(drive);
    if (!free)
        return false;
    if (*free > Install.SpaceRequired())
        return true;
    MessageBoxes().ShowMessage(mtWarning, QString(),
                               QStringLiteral("Not enough space on disk %1\nRequired: %2 Kbytes\nAvailable: %3 Kbytes")
                                   .arg(DriveText(drive))
                                   .arg(Install.SpaceRequired() / 1024)
                                   .arg(*free / 1024));
    return false;
}

void TfrmCreateInstall::btnNextClick()
{
    switch (Page()) {
    case kDestination: {
        const int index = ui->cbDisk->currentIndex();
        if (index < 0 || index >= AllDrives.size())
            return;
        // The drive may have gone since it was chosen; cbDiskChange then reports it and clears the
        // list.
        if (!Volumes().FreeSpace(AllDrives[index])) {
            cbDiskChange(false);
            return;
        }
        // This must precede the room check and the question, because it works out the total that
        // CheckFreeSpace reads.
        Install.BuildCopyList(CheckedDatabases(), ui->chkIniFile->isChecked());
        if (CheckFreeSpace() &&
            MessageBoxes().AskWarningQuestion(QString(), FormatText(kInstallInto, {Install.TargetDir()})))
            CopyFiles();
        break;
    }
    case kFinish:
        accept();
        break;
    default:
        SetPage(Page() + 1);
    }
}

void TfrmCreateInstall::btnBackClick()
{
    // Back from the log skips the progress page, which has nothing to show once the copying is
    // over.
    if (Page() == kFinish)
        SetPage(kDestination);
    else if (Page() > kDestination)
        SetPage(Page() - 1);
}

void TfrmCreateInstall::btnCancelClick()
{
    if (m_copying)
        FAbort = true;
    else
        reject();
}

void TfrmCreateInstall::CopyFiles()
{
    // Kept as the index that EnumerateDrives reads when the wizard is next opened.
    ProgramOptions.LastUSBDisk = ui->cbDisk->currentIndex();
    ui->memLog->clear();
    const auto& pairs = Install.CopyList();
    // A range of 0 to 0 would turn the bar into a busy indicator, so an empty copy list still gets
    // a maximum of 1.
    ui->ProgressBar2->setRange(0, std::max<int>(1, int(pairs.size())));
    ui->ProgressBar2->setValue(0);
    FAbort = false;
    // Set before SetPage, whose UpdateButtons reads it to keep Back disabled.
    m_copying = true;
    SetPage(kProgress);
    try {
        const auto next = [this](int number, const TPortableInstall::TCopyPair& pair) {
            ui->lblSource->setText(Elided(*ui->lblSource, pair.Source));
            ui->lblTarget->setText(Elided(*ui->lblTarget, pair.Target));
            ui->ProgressBar1->setValue(0);
            ui->ProgressBar2->setValue(number);
            // Serving events here repaints the labels and lets a click on Cancel set FAbort before
            // the next line reads it.
            QCoreApplication::processEvents();
            return !FAbort;
        };
        const auto progress = [this](std::int64_t copied, std::int64_t size) {
            ui->ProgressBar1->setRange(0, 1000);
            // Thousandths keep large files within int: 1.5 GB of 3 GB gives 500. An empty file
            // counts as complete, which also avoids dividing by zero.
            ui->ProgressBar1->setValue(size > 0 ? int(copied * 1000 / size) : 1000);
            QCoreApplication::processEvents();
            return !FAbort;
        };
        const QStringList log = Install.CopyFiles(m_source.Settings, next, progress);
        ui->memLog->setPlainText(log.join(QLatin1Char('\n')));
        // Cleared before the page changes, or Back would stay disabled on the last page and done()
        // would refuse to close.
        m_copying = false;
        SetPage(kFinish);
    } catch (const std::exception& error) {
        // A stop by the user arrives here too, as the exception raised after a callback returned
        // false.
        m_copying = false;
        MessageBoxes().ShowMessage(mtWarning, QString(), ExceptionText(error));
        SetPage(kDestination);
        // Files copied before the failure remain on the drive, so the comparison behind the check
        // marks has to be made again.
        FillDatabaseList();
    }
}

void TfrmCreateInstall::SetPage(int page)
{
    ui->PageControl->setCurrentIndex(page);
    UpdateButtons();
}

void TfrmCreateInstall::UpdateButtons()
{
    const int page = Page();
    ui->btnNext->setText(page == kFinish ? QStringLiteral("&Finish") : QStringLiteral("&Next >>"));
    // On the progress page Next is disabled; only the end of CopyFiles leads on from there.
    ui->btnNext->setEnabled(page == kDestination ? ui->cbDisk->currentIndex() >= 0 : page == kFinish);
    ui->btnBack->setEnabled(page != kDestination && !m_copying);
    // During the copy Cancel only asks the loop to stop.
    ui->btnCancel->setEnabled(page != kFinish);
}

void TfrmCreateInstall::done(int result)
{
    // Closing the window ends up here as well as accept and reject. While copying, CopyFiles is
    // still on the call stack and uses the widgets, so the request becomes a stop and the dialog
    // stays open.
    if (m_copying) {
        FAbort = true;
        return;
    }
    if (result != QDialog::Accepted && !ClosingModalDialogs() &&
        !MessageBoxes().AskWarningQuestion(QString(), QStringLiteral("Are you sure you want to exit?")))
        return;
    TfrmDialogTemplate::done(result);
}

void ShowPortableInstall(QWidget* owner, const TPortableInstallSource& source)
{
    // The wizard is constructed even if it is never shown, because its constructor does the search
    // for drives.
    const TModalStateGuard modal;
    TfrmCreateInstall wizard(source, owner);
    if (wizard.AllDrives.isEmpty())
        MessageBoxes().ShowMessage(mtInformation, QString(), kNoRemovableDrive);
    else
        wizard.exec();
}

} // namespace sv
