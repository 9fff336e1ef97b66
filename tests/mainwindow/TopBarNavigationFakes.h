#pragma once

#include "mainwindow/DatabaseView.h"
#include "mainwindow/topbar/TopBarHost.h"
#include "services/options/IniFile.h"
#include "view/MainView.h"

#include <QAction>

#include <vector>

namespace sv::test {

// The view of a database tab as the bar reaches it through the main window.
class ViewTab : public IDatabaseView
{
public:
    explicit ViewTab(TMainView& view) : m_view(view) {}
    QWidget* Widget() override { return &m_view; }
    const TCurFile& CurFile() const override { return m_view.CurFile(); }
    const TCurFile& LockedFile() const override { return m_view.LockedFile(); }
    bool IsLocked() const override { return false; }
    bool HasWorkingFile() const override { return m_view.WorkingFile() != nullptr; }
    TPassFile* WorkingFile() const override { return m_view.WorkingFile(); }
    bool InitializationRequired() const override { return false; }
    void SetInitializationRequired(bool) override {}
    void SetFileStorageItem(TFileStorageItem*) override {}
    void PasswordPrompt(const TCurFile&) override {}
    void LoadWorkingFile(const TCurFile&, std::unique_ptr<TPassFile>&) override {}
    bool CanContinueOnSave() override { return true; }
    void DeleteLocalFile() override {}
    void ClosePasswordFile() override {}
    void LockView() override {}
    void SetShellEntry(const QString&) override {}
    void SetShellPath(const QString&) override {}
    QAction* Action(const QString& name) const override { return m_view.findChild<QAction*>(name); }
    bool AddNewBrowserPassword(const QString&, std::unique_ptr<TInfo2Item>&) override { return false; }
    TInfo2Item* ActiveInfoItem() const override { return m_view.ActiveInfoItem(); }
    void UseItem(TInfo2Item*) override {}
    void ProcessFindAndFill(TWindowHandle, int) override {}
    TMainView* MainView() const override { return &m_view; }

private:
    TMainView& m_view;
};

// A signed-in server offering the databases it is told.
class FakeServer : public TUnavailableServerSession
{
public:
    bool Connected() const override { return true; }
    QString Host() const override { return QStringLiteral("vault.example"); }
    int Port() const override { return 25019; }
    std::vector<TServerDatabase> Databases() const override { return List; }
    std::vector<TServerDatabase> List;
};

class NavigationHost : public ITopBarHost
{
public:
    explicit NavigationHost(TSVIniFile& settings) : m_settings(settings) {}
    IDatabaseView* ActiveView() const override { return Active; }
    void RunCommand(const QString&) override {}
    void NormalMode() override {}
    void SelectHomeTab() override {}
    void MinimizeApplication() override {}
    void CloseMainWindow() override {}
    int AutomationClients() const override { return 0; }
    TSVIniFile& Settings() override { return m_settings; }
    std::vector<IDatabaseView*> DatabaseViews() const override { return Views; }
    void ShowView(IDatabaseView& view) override
    {
        Active = &view;
        Shown.push_back(&view);
    }
    void OpenFileObject(const TCurFile& file) override { Opened.push_back(file); }
    const IServerSession& ServerSession() const override { return Server; }

    IDatabaseView* Active = nullptr;
    std::vector<IDatabaseView*> Views;
    std::vector<IDatabaseView*> Shown;
    std::vector<TCurFile> Opened;
    FakeServer Server;

private:
    TSVIniFile& m_settings;
};

} // namespace sv::test
