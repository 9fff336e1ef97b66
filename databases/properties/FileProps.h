#pragma once

#include "core/common/WipingString.h"
#include "core/files/CurFile.h"
#include "databases/core/saving/ChangeProtection.h"

#include <QDialog>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;

namespace Ui {
class TfrmFileProps;
}

namespace sv {

class IFilePropsView;
class TFileStorageItem;
class TInfo2Item;
class TInfo2Items;
class TPassFile;
class TUpdateIconsThread;

// What the General and Content pages count over the entry tree (the recycle bin and templates left out).
struct TContentCounts
{
    int Folders = 0;
    int Entries = 0;
    int Expired = 0;
    int Attachments = 0;
    qint64 AttachmentBytes = 0;
};
TContentCounts CountDatabaseContent(const TInfo2Items& items);

// The page indices, which are also the start pages of ShowDatabaseProperties.
enum TFilePropsPage { fpGeneral, fpContent, fpAdvanced, fpNotes, fpBackup, fpEntries, fpSecurity };

// "<name> Properties": the settings kept in an open database. Edits stay in the dialog until ApplyToView;
// the clean-ups the user confirmed run only then. A confirmed change of protection is held too and
// committed by the apply, which then runs also after Cancel.
class TfrmFileProps : public QDialog
{
public:
    explicit TfrmFileProps(QWidget* owner = nullptr);
    ~TfrmFileProps() override;

    std::unique_ptr<Ui::TfrmFileProps> ui;
    std::vector<QCheckBox*> EntryTypeBoxes;

    IFilePropsView* FCurrentFrame = nullptr;
    TCurFile FTempCurFile;
    std::optional<TProtectionChange> FProtectionChange;
    QString FLocalFile;
    bool FDeleteCustomIcons = false;
    bool FDeleteAttachments = false;
    bool FDeleteHistory = false;
    bool FDeleteRecycleBin = false;
    int FImageIndex = -1;
    bool FImageCustom = false;
    QString FImageName;
    QStringList FTempSites;
    TWipingString FNewSecondPassword;
    bool FMustChangeSecondPassword = false;
    bool FReadOnly = false;
    bool FLoading = false;
    TFileStorageItem* FFileStorage = nullptr;

    void LoadFromView(IFilePropsView& view);
    // Writes the dialog back into the database; nothing when it may not be modified. Raises what the
    // commit of a protection change raised.
    void ApplyToView(IFilePropsView& view);
    void MakeReadOnly();
    void ShowContentCounts();
    void ShowIcon();

    void chkboxLowercaseClick(QObject* sender);
    void chkPolicyForceClick();
    void LocationClick();
    // "New": a backup server made in the storage-location editor joins the backup locations, chosen.
    void btnAddStorageClick();
    void chkKeepHistoryClick();
    void RecycleClick();
    void btnEditIconsClick();
    void btnEditAttachmentsClick();
    void btnClearHistoryClick();
    void btnEmptyRecycleBinClick();
    void btnIgnoredClick();
    void imgIconClick();
    void btnChangeAuthClick();
    void chkSecondEyeClick();
    void btnSecondEyeClick();
    void btnCreateClick();
    void btnBrowseBackupClick();

    // The icon update: the dialog stays disabled until UpdateIconsDone; the worker's results arrive here.
    void btnRebuildIconsClick();
    void UpdateIconsProgress(int count, const QString& url);
    void UpdateIconsApply(TInfo2Item* entry, const QString& iconFile);
    void UpdateIconsDone();
    std::chrono::milliseconds FIconPause{100};
    int FIconSuccess = 0;
    int FIconFailed = 0;

    void LoadBackupSettings(const TPassFile& database);
    void BuildLocations();
    void SaveBackupSettings(TPassFile& database) const;
    bool IsServerDatabase() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetSecondEye(bool checked);
    void UpdateSecondEyeButton();
    int m_initialPage = 0;
    std::unique_ptr<TUpdateIconsThread> m_iconsThread;
    int m_iconTargets = 0;
};

// The modal properties of the view's database on the start page. True when OK was pressed or a change of
// protection was confirmed; the dialog's settings are then in the database (unless it is read-only).
bool ShowDatabaseProperties(IFilePropsView& view, int startPage);

} // namespace sv
