#include "mainwindow/MainWindow.h"

#include "mainwindow/HotKeyAction.h"
#include "mainwindow/MainWindowIdle.h"
#include "mainwindow/SubmittedWebForm.h"

#include "mainwindow/MainUnit.h"
#include "mainwindow/home/Manager.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/instance/CommandLine.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "view/MainView.h"

#include <QGuiApplication>

namespace sv {

bool TfrmMain::event(QEvent* event)
{
    const int message = MessageOf(event);
    if (message == 0) {
        const bool handled = QMainWindow::event(event);
        // A move to a monitor of another DPI.
        if (event->type() == QEvent::ScreenChangeInternal)
            FormAfterMonitorDpiChanged();
        return handled;
    }
    auto* data = static_cast<TMessageEvent*>(event);
    switch (message) {
    case WM_DEFERRED_START:
        DeferredStart();
        break;
    case WM_INSTANCE_COMMAND:
        ReceiveInstanceCommand(int(data->WParam()));
        break;
    case WM_IDLE_ACTION:
        m_parts.Idle->IdleAction(int(data->WParam()));
        break;
    case WM_HOTKEY_ACTION:
        m_parts.HotKeys->ProcessHotKeyAction(int(data->WParam()));
        break;
    case WM_ADD_WEBFORM:
        m_parts.WebForms->AddSubmittedWebForm();
        break;
    case WM_CLOSE_TAB:
        HandleCloseTab(int(data->WParam()));
        break;
    case WM_SELECT_LOCATION:
        m_manager->SelectLocation(TStorageLocationId(data->WParam()));
        break;
    case WM_REFRESH_LOCATION:
        if (m_currentView)
            m_manager->RefreshLocationStorage(true);
        break;
    case WM_SERVER_MODE_CHANGED:
        for (int i = 1; i < m_pageControl->count(); ++i)
            if (IDatabaseView* view = ViewOfTab(i); view && !view->IsLocked())
                PostMessage(view->Widget(), WM_SERVER_MODE_CHANGED, data->WParam(), data->LParam());
        break;
    default:
        return QMainWindow::event(event);
    }
    return true;
}

bool TfrmMain::ReceiveCommandLine(const QString& text)
{
    // The modal count knows only our own dialogs; a file dialog or a message box is modal all the same.
    if (IsInModalState() || QGuiApplication::modalWindow())
        return false;
    TModalStateGuard modal;
    try {
        if (text.trimmed().isEmpty())
            return false;
        ReadHandOverText(text);
        ProgramOptions.LastFile = StartFileName;
        Restore();
        if (IsTopBarMode())
            NormalMode();
        OpenStartFile();
        return true;
    } catch (...) {
        // A failed hand-over only answers "not handled": the second start ends in any case.
        return false;
    }
}

void TfrmMain::ReceiveInstanceCommand(int command)
{
    // Asked for by a second start, with nobody at this one to answer a failed save. Not brought to the front
    // first: the activation arrives after the window has gone, and with a dialog of ours open Qt hands it
    // to the dialog, which brings the locked window back.
    if (command == 1) {
        m_parts.Idle->LockAll(TLockOrigin::Automatic);
        return;
    }
    raise();
    activateWindow();
    Restore();
}

void TfrmMain::HandleCloseTab(int index)
{
    try {
        if (index == 0)
            index = m_pageControl->currentIndex();
        if (index <= 0)
            return;
        IDatabaseView* view = ViewOfTab(index);
        if (!view || !view->CanContinueOnSave())
            return;
        ProgramOptions.LastFile.clear();
        CloseFrame(view);
    } catch (...) {
        // Sent by close buttons and failed sign-ins, which cannot handle an error: the tab stays open.
    }
}

} // namespace sv
