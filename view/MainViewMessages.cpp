// The view's answers to the program's private messages: deferred clicks, the work after a load, the
// header, the server's state, the start-up entry, and changed folders and entries.
#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/lists/ViewLists.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/LoginLocalFrame.h"
#include "databases/items/ItemOperations.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/options/ProgramOptions.h"
#include "view/TopBar.h"
#include "view/ViewChangeQueue.h"
#include "view/ViewFrame.h"
#include "view/ViewHost.h"
#include "view/commands/DatabaseCommands.h"
#include "view/commands/ViewCommands.h"

#include "databases/core/saving/SaveDatabase.h"
#include "view/foldertree/FolderTreeBuilder.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeView>

#include <utility>

namespace sv {
namespace {

constexpr int kStartACDelay = 500;

// Double-click actions of the options "DblClckAction1" and "DblClckAction2".
enum TDoubleClickAction : int {
    dcNone = 0,
    dcProperties = 1,
    dcAutoCompletion = 2,
    dcOpenURL = 3,
    dcTopBar = 4,
    dcCopyUser = 5,
    dcCopyPassword = 6,
    dcCopyURL = 7,
};

} // namespace

bool TMainView::HandleMessage(TMessageEvent& message)
{
    switch (message.Message()) {
    case WM_ITEM_ACTIVATE:
        WMItemActivate();
        return true;
    case WM_AFTER_LOAD:
        WMAfterLoad();
        return true;
    case WM_UPDATE_STATUS:
        // Counting the database's items costs a walk of it: a batch of changes counts them once.
        if (Updating()) {
            m_deferred.Status = true;
            return true;
        }
        m_listContents->UpdateStatusBar();
        m_frame->UpdateTopHeader();
        return true;
    case WM_FOLDER_CLICK:
        m_changes->WMFolderClick();
        return true;
    case WM_SHOW_VIRTUAL_KEYBOARD:
        WMShowVirtualKeyboard();
        return true;
    case WM_SERVER_MODE_CHANGED:
        WMServerModeChanged(message.WParam() != 0);
        return true;
    case WM_LOCATE_START_ENTRY:
        // The entry and the in-database path of the command line, each used once.
        m_lists->LocateStartEntry(std::exchange(m_startUp.ShellEntry, QString()),
                                  std::exchange(m_startUp.ShellPath, QString()));
        return true;
    default:
        return false;
    }
}

void TMainView::WMItemActivate()
{
    UpdateActions();
    TInfo2Item* item = m_changes->ActiveInfoItem();
    if (item == nullptr)
        return;
    if (m_lists->CurrentListMode == vmTrash) {
        RunEnabledAction(*this, "acModify");
        return;
    }
    if (item->IsGroup) {
        m_lists->SelectItem(item->FingerPrint, QString());
        return;
    }
    if (m_lists->CurrentListMode == vmSearch) {
        RunEnabledAction(*this, "acOpenPath");
        return;
    }
    const QPointer<TMainView> self(this);
    for (const int action : {int(ProgramOptions.DblClckAction1), int(ProgramOptions.DblClckAction2)}) {
        // The first action may have emptied the view or the list (a lock while its dialog was open).
        TInfo2Item* focused = self.isNull() ? nullptr : m_changes->ActiveInfoItem();
        if (focused == nullptr)
            return;
        RunDoubleClickAction(action, *focused);
    }
}

void TMainView::RunDoubleClickAction(int action, TInfo2Item& item)
{
    switch (action) {
    case dcProperties:
        RunEnabledAction(*this, "acModify");
        break;
    case dcAutoCompletion:
        if (const auto* command = findChild<QAction*>(QStringLiteral("acAutoCompletion"));
            command && command->isEnabled()) {
            if (StartAC == nullptr) {
                StartAC = new QTimer(this);
                StartAC->setObjectName(QStringLiteral("StartAC"));
                StartAC->setSingleShot(true);
                StartAC->setInterval(kStartACDelay);
                connect(StartAC, &QTimer::timeout, this, [this] {
                    StartAC->stop();
                    UpdateActions();
                    RunEnabledAction(*this, "acAutoCompletion");
                });
            }
            StartAC->start();
        }
        break;
    case dcOpenURL:
        if (const auto* command = findChild<QAction*>(QStringLiteral("acOpenURL")); command && command->isEnabled())
            OpenInfoItem(&item);
        break;
    case dcTopBar:
        RunEnabledAction(*this, "acTopBar");
        break;
    case dcCopyUser:
        RunEnabledAction(*this, "acCopyUserToClip");
        break;
    case dcCopyPassword:
        RunEnabledAction(*this, "acCopyPassToClip");
        break;
    case dcCopyURL:
        RunEnabledAction(*this, "acCopyURLToClip");
        break;
    default:
        break;
    }
}

void TMainView::WMAfterLoad()
{
    const QPointer<TMainView> self(this);
    try {
        QCoreApplication::processEvents();
        if (self.isNull() || m_host->IsTerminating())
            return;
        m_detailsPane->ShowDetails();
        if (FWorkingFile)
            ProcessBackups();
    } catch (...) {
        // The work after a load is a convenience; the database stays open as it is.
    }
}

void TMainView::WMShowVirtualKeyboard()
{
    const QWidget* main = window();
    if (main == nullptr || !main->isVisible() || main->isMinimized())
        return;
    // Only the local sign-in frame exists.
    if (FLoginFrameLocal->isVisible()) {
        QLineEdit* password = FLoginFrameLocal->PasswordEdit();
        if (password->isVisible() && password->isEnabled()) {
            password->setFocus();
            if (FLoginFrameLocal->KeyboardOpensAutomatically())
                ShowVirtualKeyboard(FLoginFrameLocal, password);
        }
    } else if (m_lists->EntriesList()->isVisible() && m_lists->EntriesList()->isEnabled()) {
        m_lists->EntriesList()->setFocus();
    }
    if (FMustCheckOffline && !FIsLocked && FWorkingFile && IsServerDatabase(FCurFile) && !FCurFile.Offline) {
        try {
            RunEnabledAction(*this, "acRefresh");
        } catch (...) {
            // A failed refresh leaves the view as it was; the next one tries again.
        }
    }
}

void TMainView::WMServerModeChanged(bool offline)
{
    if (!FWorkingFile || FIsLocked || !IsServerDatabase(FCurFile))
        return;
    FMustCheckOffline = true;
    if (FCurFile.Offline == offline)
        return;
    FCurFile.Offline = offline;
    PostMessage(this, WM_UPDATE_STATUS);
    if (!offline)
        SwitchToOnlineMode();
}

void TMainView::SwitchToOnlineMode()
{
    if (Modified() && FWorkingFile) {
        SilentSave = true;
        const auto loudAgain = qScopeGuard([] { SilentSave = false; });
        m_commands->Database().acSaveListExecute();
    }
    // No server database is ever online, so nothing is refreshed from a server and no journal is posted.
}

void TMainView::WMItemsAdded(const QString& database, const QString& folder, int top)
{
    if (!FWorkingFile || database != FWorkingFile->FingerPrint)
        return;
    try {
        if (ITopBar* bar = m_host->TopBar()) {
            if (bar->ShowsDatabase(*FWorkingFile)) {
                if (Updating())
                    m_deferred.TopBar = true;
                else
                    bar->InitTrees();
            }
            return;
        }
        // Each added row would rebuild its folder's nodes and list: a batch rebuilds once at its end.
        if (Updating()) {
            m_deferred.Tree = true;
            return;
        }
        // A folder deleted since the call was queued has no node: the whole tree is built again.
        const TInfo2Items* collection = TViewChangeQueue::FindCollection(*FWorkingFile, folder, top);
        if (TFolderTreeNode* node = collection != nullptr ? m_lists->FindFolderNode(collection) : nullptr)
            m_lists->RebuildFolderNode(*node);
        else
            BuildTree();
    } catch (...) {
        // The tree stays as it was; the next change or BuildTree brings it up to date.
    }
}

void TMainView::EndUpdate() noexcept
{
    if (m_updateDepth == 0)
        return;
    if (m_updateDepth == 1) {
        // The last changes' messages still wait in the queue: they join this batch instead of
        // rebuilding again after it.
        m_changeQueue->RunQueued();
        QCoreApplication::sendPostedEvents(this, MessageEventType(WM_UPDATE_STATUS));
    }
    if (--m_updateDepth > 0)
        return;
    const TDeferredUpdates deferred = std::exchange(m_deferred, {});
    try {
        if (deferred.TopBar)
            if (ITopBar* bar = m_host->TopBar(); bar && FWorkingFile && bar->ShowsDatabase(*FWorkingFile))
                bar->InitTrees();
        if (m_lists->TakeDeferredTree() || deferred.Tree)
            BuildTree();
        if (deferred.Status) {
            m_listContents->UpdateStatusBar();
            m_frame->UpdateTopHeader();
        }
    } catch (...) {
        // The view stays as it was; the next change or BuildTree brings it up to date.
    }
}

void TMainView::WMItemUpdated(const QString& database, const QString& item)
{
    if (!FWorkingFile || database != FWorkingFile->FingerPrint)
        return;
    try {
        ITopBar* bar = m_host->TopBar();
        if (bar != nullptr && !bar->ShowsDatabase(*FWorkingFile))
            return;
        // The rebuild at the end of a batch repaints every row and node: no walk for each changed item.
        if (Updating()) {
            (bar != nullptr ? m_deferred.TopBar : m_deferred.Tree) = true;
            return;
        }
        // An item freed since the call was queued is not found, whatever now lies at its address.
        const TInfo2Item* changed = FWorkingFile->FindItem(item);
        if (changed == nullptr)
            return;
        if (bar != nullptr) {
            if (changed->IsGroup)
                bar->UpdateSelectedFolder();
            else
                bar->RenameEntry(*changed);
            return;
        }
        m_lists->UpdateNodeEntry(changed);
        m_lists->FolderTreeModel().ForEachNode([&](TFolderTreeNode& node) {
            if (node.Data.Mode == vmNormal && node.Data.Entries != nullptr && node.Data.Entries->Owner() == changed)
                m_lists->FolderTreeModel().NodeChanged(&node);
        });
    } catch (...) {
        // A row that cannot be painted again keeps its old look.
    }
}

} // namespace sv
