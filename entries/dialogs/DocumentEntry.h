#pragma once

#include "core/common/DateTimes.h"
#include "core/common/SecureBytes.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QFileSystemWatcher;
class QTimer;

namespace Ui {
class TfrmDocumentEntry;
}

namespace sv {

class IEntryEditorView;
class TInfo2Item;
class TInfo2Items;

// The dialog that keeps one file inside the database as a document entry. It edits a working copy that
// lives in a collection of its own (with the entry's database and folder, never in the real collection)
// and the content in memory, which goes back to its store on OK only when it changed.
class TfrmDocumentEntry : public QDialog
{
public:
    TfrmDocumentEntry(QWidget* parent, IEntryEditorView& view);
    ~TfrmDocumentEntry() override;

    Ui::TfrmDocumentEntry& Form() const { return *ui; }

    IEntryEditorView* FCurrentFrame;
    TInfo2Item* FItem = nullptr;
    std::unique_ptr<TInfo2Items> FDummyCollection;
    TInfo2Item* FTempItem = nullptr;
    qint32 FStatus = 0; // 1 new entry, 2 existing entry
    bool FReadOnly = false;
    bool FModified = false;
    // The content in memory; none until first loaded. Wiped when the dialog goes.
    std::unique_ptr<SecureBytes> FDataStream;
    bool FEditStarted = false;
    TDateTime FEditTime = 0;

    // From the store; a failure is shown and leaves the dialog without content.
    void LoadDocumentContent(TInfo2Item& item);
    // From a file: refuses one past the limit with the size message and the silent abort.
    void LoadFileContent(const QString& fileName);
    void SaveDocumentContent(TInfo2Item& item);
    void SaveContentToFile(const QString& target);
    void TakeFileProperties(const QString& fileName, bool withLocation);
    void ShowEntry(const TInfo2Item& item);
    void ShowFileInfo();
    void SetReadOnly();
    void ReadControls(TInfo2Item& item);
    void UpdateActions();

    void btnOKClick();
    void btnLoadFromDiskClick();
    void btnSaveToDiskClick();
    void OpenwithDefaultProgram1Click();
    void OpenwithInternalViewer1Click();
    void btnEraseClick();
    void btnSelCatClick();
    void imgEntryIconClick();
    void edtDefaultFolderRightButtonClick();
    void edtFileOnDiskRightButtonClick();

    // The files written into the private temporary folder while the dialog was open.
    const QStringList& TemporaryFiles() const { return m_temporaryFiles; }

    void done(int result) override;

private:
    bool IsServerDatabase() const;
    bool StoreLocally() const;
    void ShowServerRefusal();
    // The version is added once per dialog, not once per OK; a new entry is created on the server once.
    bool m_versionAdded = false;
    bool m_created = false;
    // The edit cycle: the written file is watched until the dialog closes; a change is taken once the file
    // has been quiet for a while.
    void WatchEditedFile(const QString& path);
    void EditedFileChanged();
    void EditedFileQuiet();
    void StopEditCycle();
    void OfferTemporaryFilesErase();
    QString EditTargetFolder(bool& cancelled);
    bool ConfirmExtraction(const QString& folder);
    void OpenEditedFile(const QString& path);

    std::unique_ptr<Ui::TfrmDocumentEntry> ui;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    QTimer* m_quiet = nullptr;
    QString m_editPath;
    QStringList m_temporaryFiles;
    bool m_closing = false;
};

// How long an edited file must stay unchanged before the dialog asks about it, in milliseconds.
int& DocumentEditQuietMs();
// Runs right after the dialog is loaded and before its modal run, for tests.
std::function<void(TfrmDocumentEntry&)>& DocumentEntryLoaded();

} // namespace sv
