#pragma once

#include "tests/mainwindow/MainWindowSandbox.h"

#include "services/automation/AutomationHost.h"
#include "tests/support/ScopedInstall.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

namespace sv {

class TInfo2Items;
class TMainView;
class TfrmStorePassword;

// The program's main window with a stored database open and signed in, and the program's automation host
// over the window.
class AutomationWindow : public MainWindowSandbox
{
protected:
    static constexpr const char* kMasterPassword = "Fixture pass 1";

    AutomationWindow();
    ~AutomationWindow() override;

    TMainView& View() const;
    // The database's folder "Банк 銀行".
    TInfo2Items& Bank() const;
    IAutomationHost& Host() const { return *AutomationHost(); }
    void SignIn() const;
    // Waits until the service would take a request: the view shows a folder and the window has left the
    // modal states of its start, sign-in and showing; before that the service rightly answers "not now".
    void WaitUntilTheServiceTakesRequests() const;

    std::optional<test::TScopedInstall<IAutomationHost>> m_host;
};

// Acts on each store dialog once it is open and ready says so, from within whatever event loop runs it
// (the service's call runs the dialog's own); a dialog that is not ready within ten seconds fails the test
// and is cancelled.
class TStoreDialogAnswer
{
public:
    using TReady = std::function<bool(TfrmStorePassword&)>;
    using TAct = std::function<void(TfrmStorePassword&)>;

    explicit TStoreDialogAnswer(TAct act, TReady ready = {});
    TStoreDialogAnswer(const TStoreDialogAnswer&) = delete;
    TStoreDialogAnswer& operator=(const TStoreDialogAnswer&) = delete;

    int Answered() const { return m_answered; }

private:
    void Poll();

    TAct m_act;
    TReady m_ready;
    QTimer m_timer;
    QPointer<TfrmStorePassword> m_open;
    QDeadlineTimer m_deadline;
    int m_answered = 0;
};

} // namespace sv
