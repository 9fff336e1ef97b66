#pragma once

#include "databases/LoginFrameOwner.h"
#include "files/CurFile.h"
#include "model/ModelTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

namespace sv {

class IViewHost;
class TFileStorageItem;
class TInfo2Item;
class TInfo2Items;
class TLoginLocalFrame;
class TPassFile;

inline constexpr int kViewModes = vmTemplates + 1;

// The storage location of the backup copies; closing a database opened from it leaves the recently
// used list alone.
inline constexpr auto kBackupStorageUuid = "81491C30-7EB5-444B-9C83-47B2C0A76F47";

// One database inside one tab of the main window: the sign-in frame while it is not open or is
// locked, the open database with everything about it after.
class TMainView : public QWidget, public ILoginFrameOwner
{
    Q_OBJECT

public:
    // The view takes the tab as parent; host nullptr means the installed one.
    TMainView(QWidget* parentTab, const TCurFile& file, IViewHost* host = nullptr);
    ~TMainView() override;

    // Fields in declaration order.
    bool GroupIsEdited = false;
    bool FModified = false;
    bool FAbortSearch = false;
    std::vector<TInfo2Items*> FHistoryBack;
    std::vector<TInfo2Items*> FHistoryForward;
    std::vector<TInfo2Item*> FDraggedItems;
    qint32 FTotal = 0;
    qint32 FHidden = 0;
    bool FDragStarted = false;
    quint32 FDragStartTick = 0;
    QRect FDragRect;
    qint32 FDragImage = -1;
    bool FDragging = false;
    bool FMustSetSecondPassShown = false;
    qint32 FGroupMode = 0;
    qint32 FSelectionCount = -1;
    TCurFile CurFile;
    TCurFile LockedFile;
    TLoginLocalFrame* LoginFrameLocal = nullptr;
    std::unique_ptr<TPassFile> WorkingFile;
    QPointer<QWidget> ParentTab;
    bool IsLocked = false;
    qint32 ExpiredItems = 0;
    // Not owned.
    TFileStorageItem* FileStorageItem = nullptr;
    bool FileFunctionsDisabled = false;
    std::array<qint32, kViewModes> SortColumns{};
    TViewMode CurrentListMode = vmNormal;
    bool InitializationRequired = false;
    QString ShellEntry;
    QString ShellPath;
    bool FMustCheckOffline = false;

    // Starts opening CurFile's database (or the given one): shows the sign-in frame. Raises on
    // failure, after telling the main window with WM_CLOSE_TAB (0, 0).
    void PasswordPrompt(const TCurFile& file);
    // Takes an opened database into the view. On failure the object is freed, the reference
    // cleared and the exception goes on.
    bool LoadWorkingFile(const TCurFile& file, std::unique_ptr<TPassFile>& database);
    void MarkModified(bool modified);
    // Before the view or the program closes: false stops the close.
    bool CanContinueOnSave();
    void ClosePasswordFile();
    void ClearUI();
    void DeleteLocalFile();
    void CheckOfflineChanges();
    void EnableFileConnectedFuncs();
    void DisableFileConnectedFuncs();
    void ProcessBackups();
    bool CountExpiredItems();
    // Re-keys the items of a folder (or of the whole database) from one second password to another.
    void ApplySecondPassword(TInfo2Item* folder, const QString& oldHash, const QString& newHash);
    void CheckMustSetSecondPassword(TInfo2Items* items);
    // Writes pending changes, keeps the record for the sign-in frame and shows it in lock mode. During
    // a sign-in its result is dropped and the frame asks again in lock mode.
    void Lock();

    // Saving.
    // The Save command: nothing while a save runs; the save right checked (silently with SilentSave);
    // the modified state cleared only when the save succeeded and nothing changed meanwhile. True when
    // the database was written.
    bool acSaveListExecute();

    // For the sign-in frame: the view's LoadWorkingFile; false when it failed (it freed the object).
    bool TakeOverDatabase(std::unique_ptr<TPassFile> database, const TCurFile& file) override;
    QWidget* OwnerWidget() override { return this; }

    // The body shown while a database is open.
    QWidget* MainPanel() const { return m_mainPanel; }
    IViewHost& Host() const { return *m_host; }
    bool LockPending() const { return m_lockPending; }

protected:
    bool event(QEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void HideLoginFrames();
    struct TReKeying;
    void ReKeyItems(TInfo2Items& items, TReKeying& work);

    void LockWhileSigningIn();
    void WatchPendingLock();

    // Saving.
    // Writes WorkingFile to CurFile; the modified state is cleared as acSaveListExecute says.
    bool SaveWorkingFile();
    // Raised by every change, so that a save can tell whether the database changed while it ran.
    quint64 m_changeCount = 0;

    IViewHost* m_host;
    QWidget* m_mainPanel = nullptr;
    // A lock that arrived while the sign-in frame was deriving the key.
    bool m_lockPending = false;
    class QTimer* m_lockPendingWatch = nullptr;
};

} // namespace sv
