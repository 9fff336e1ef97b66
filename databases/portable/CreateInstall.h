#pragma once

#include "databases/portable/PortableInstall.h"
#include "ui/base/DialogTemplate.h"

#include <memory>

namespace Ui {
class TfrmCreateInstall;
}

namespace sv {

// What the wizard installs from: the program's folder, settings file and database folder, and what the
// drive's settings file is told.
struct TPortableInstallSource
{
    QString ProgramDir;
    QString SettingsFile;
    QString DatabaseDir;
    TPortableInstall::TTargetSettings Settings;
};

// "Install Sentrova Vault on a removable storage device": the drive and databases (page 0), the copying
// with its progress (page 1) and the log (page 2).
class TfrmCreateInstall : public TfrmDialogTemplate
{
public:
    TfrmCreateInstall(TPortableInstallSource source, QWidget* owner = nullptr);
    ~TfrmCreateInstall() override;

    std::unique_ptr<Ui::TfrmCreateInstall> ui;
    QStringList AllDrives;
    TPortableInstall Install;
    bool FAbort = false;

    int Page() const;
    void cbDiskChange(bool silent);
    void btnNextClick();
    void btnBackClick();
    void btnCancelClick();
    void SetAllChecked(bool checked);
    QStringList CheckedDatabases() const;

    void done(int result) override;

private:
    void EnumerateDrives();
    void FillDatabaseList();
    bool CheckFreeSpace();
    void CopyFiles();
    void SetPage(int page);
    void UpdateButtons();

    TPortableInstallSource m_source;
    bool m_copying = false;
};

// Opens the wizard modally when there is a drive to offer, else says that there is none.
void ShowPortableInstall(QWidget* owner, const TPortableInstallSource& source);

} // namespace sv
