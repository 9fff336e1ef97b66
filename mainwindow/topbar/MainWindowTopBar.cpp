/*
 * Connects the top bar to the main window. An adapter forwards the bar's requests to the window,
 * its tabs, the settings file and the automation server. Two factories return functions that look
 * up the main window when they are run, give null if it is not there, and otherwise build adapter
 * and bar together: one for work with a database, one for the customise dialog. The adapter keeps
 * a plain reference to the window, so the window must outlive the bar.
 */
#include "mainwindow/topbar/MainWindowTopBar.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarHost.h"
#include "services/automation/AutomationServer.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MainWindowRef.h"
#include "ui/base/OwnerDrawnTabs.h"

#include <QAction>
#include <QTabWidget>

namespace sv {

namespace {

// The main window as the top bar sees it.
class TMainWindowTopBarHost : public ITopBarHost
{
public:
    explicit TMainWindowTopBarHost(TfrmMain& window) : m_window(window) {}

    IDatabaseView* ActiveView() const override { return m_window.CurrentView(); }
    void RunCommand(const QString& name) override
    {
        // A name without a command, or a disabled command, is passed over and the caller is not
        // told.
        if (QAction* command = m_window.Parts().Menu->Command(name); command && command->isEnabled())
            command->trigger();
    }
    void NormalMode() override { m_window.NormalMode(); }
    void SelectHomeTab() override { m_window.PageControl1()->setCurrentIndex(0); }
    void MinimizeApplication() override { m_window.AppMinimize(); }
    void CloseMainWindow() override { m_window.CloseByCommand(AutomationClients() > 0); }
    int AutomationClients() const override { return AutomationClientCount(); }
    TSVIniFile& Settings() override { return dmStorage().SettingsFile(); }

    std::vector<IDatabaseView*> DatabaseViews() const override
    {
        std::vector<IDatabaseView*> views;
        // Tab 0 is the home tab, so the search for databases starts at 1; tabs without a view are
        // left out.
        for (int i = 1; i < m_window.PageControl1()->count(); ++i)
            if (IDatabaseView* view = m_window.ViewOfTab(i))
                views.push_back(view);
        return views;
    }
    void ShowView(IDatabaseView& view) override
    {
        // A change of the tab runs the tab change by itself.
        for (int i = 1; i < m_window.PageControl1()->count(); ++i)
            if (m_window.ViewOfTab(i) == &view && m_window.PageControl1()->currentIndex() != i) {
                m_window.PageControl1()->setCurrentIndex(i);
                return;
            }
        // Reached when the view's tab is already current, where setting the same index would send
        // no signal, or when no tab holds the view.
        m_window.PageControl1Change();
    }
    void OpenFileObject(const TCurFile& file) override { m_window.OpenFileObject(file); }
    const IServerSession& ServerSession() const override { return m_window.ServerSession(); }

private:
    TfrmMain& m_window;
};

// The bar with its host, which lives as long as the bar.
class TMainWindowTopBar : public TfrmTopBar
{
public:
    // The base takes its reference to the host before the pointer moves into m_host; the move
    // leaves the host object where it is, so the reference stays valid.
    TMainWindowTopBar(std::unique_ptr<ITopBarHost> host, bool docked, bool customizing = false)
        : TfrmTopBar(*host, docked, customizing), m_host(std::move(host))
    {
    }

private:
    std::unique_ptr<ITopBarHost> m_host;
};

} // namespace

TTopBarFactory MainWindowTopBarFactory()
{
    return [](const QString& monitorDevice, TPassFile* database, bool docked) -> std::unique_ptr<ITopBarWindow> {
        auto* window = qobject_cast<TfrmMain*>(MainWindow());
        if (!window)
            return nullptr;
        auto bar = std::make_unique<TMainWindowTopBar>(std::make_unique<TMainWindowTopBarHost>(*window), docked);
        bar->InitializeMonitor(monitorDevice);
        bar->InitTopBar(database);
        return bar;
    };
}

TCustomizingTopBarFactory MainWindowCustomizingTopBarFactory()
{
    return []() -> std::unique_ptr<ITopBarWindow> {
        auto* window = qobject_cast<TfrmMain*>(MainWindow());
        if (!window)
            return nullptr;
        // Without InitTopBar this bar gets no database, and the customising flag makes
        // ApplyOptions return before its docking step.
        auto bar = std::make_unique<TMainWindowTopBar>(std::make_unique<TMainWindowTopBarHost>(*window), false, true);
        bar->LoadToolbar();
        bar->ApplyOptions();
        return bar;
    };
}

} // namespace sv
