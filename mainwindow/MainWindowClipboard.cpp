#include "mainwindow/MainWindowClipboard.h"

#include "mainwindow/DatabaseView.h"

#include "databases/items/ItemHost.h"
#include "databases/items/ItemOperations.h"
#include "mainwindow/MainUnit.h"
#include "services/options/ProgramOptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace sv {

namespace {

constexpr int kClipboardTimerLayoutMs = 30000;

// The item operations' view of the main window: its current view, its clipboard timer and chain.
class TMainWindowItemHost : public IItemHost
{
public:
    explicit TMainWindowItemHost(TMainWindowClipboard& clipboard) : m_window(&clipboard) {}

    bool HasActiveView() override { return View() != nullptr; }
    TPassFile* ActiveDatabase() override
    {
        IDatabaseView* view = View();
        return view && view->HasWorkingFile() ? view->WorkingFile() : nullptr;
    }
    void UseItem(TInfo2Item& item) override
    {
        if (IDatabaseView* view = View())
            view->UseItem(&item);
    }
    void StopClipboardTimer() override
    {
        if (m_window)
            m_window->ClipboardTimer()->stop();
    }
    void StartClipboardTimer(int intervalMs) override
    {
        if (m_window)
            m_window->ClipboardTimer()->start(intervalMs);
    }
    void JoinClipboardChain() override
    {
        if (m_window)
            m_window->JoinClipboardChain();
    }
    void LeaveClipboardChain() override
    {
        if (m_window)
            m_window->LeaveClipboardChain();
    }
    QString PrimaryBrowserCommand() override { return BrowserValue(BrowserList(), ProgramOptions.PrimaryBrowser); }

private:
    IDatabaseView* View() const { return m_window ? m_window->CurrentView() : nullptr; }

    QPointer<TMainWindowClipboard> m_window;
};

} // namespace

TMainWindowClipboard::TMainWindowClipboard(std::function<IDatabaseView*()> currentView)
    : m_currentView(std::move(currentView))
{
}

TMainWindowClipboard::~TMainWindowClipboard() = default;

void TMainWindowClipboard::CreateClipboardTimer()
{
    m_clipboardTimer = new QTimer(this);
    m_clipboardTimer->setObjectName(QStringLiteral("ClipboardTimer"));
    m_clipboardTimer->setInterval(kClipboardTimerLayoutMs);
    connect(m_clipboardTimer, &QTimer::timeout, this, &TMainWindowClipboard::ClipboardTimerTimer);
    m_previousItemHost = SetItemHost(std::make_unique<TMainWindowItemHost>(*this));
}

void TMainWindowClipboard::ReleaseClipboard()
{
    try {
        ClearOwnClipboard();
    } catch (...) {
        // The program ends all the same.
    }
    LeaveClipboardChain();
    if (m_clipboardTimer)
        SetItemHost(std::move(m_previousItemHost));
}

void TMainWindowClipboard::ClipboardTimerTimer()
{
    m_clipboardTimer->stop();
    try {
        ClearOwnClipboard();
    } catch (...) {
        // A clipboard that cannot be read now is tried again with the next copy.
    }
}

// There is no chain of viewers to pass notifications on to here: the flag only says that a copied secret
// is on the clipboard, and a change that replaces it ends that.
void TMainWindowClipboard::JoinClipboardChain()
{
    if (m_inClipboardChain)
        return;
    m_inClipboardChain = true;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        m_clipboardWatch = connect(clipboard, &QClipboard::dataChanged, this, &TMainWindowClipboard::ClipboardChanged);
}

void TMainWindowClipboard::LeaveClipboardChain()
{
    if (!m_inClipboardChain)
        return;
    m_inClipboardChain = false;
    disconnect(m_clipboardWatch);
}

void TMainWindowClipboard::ClipboardChanged()
{
    if (!ClipboardHoldsOwnCopy())
        LeaveClipboardChain();
}

} // namespace sv
