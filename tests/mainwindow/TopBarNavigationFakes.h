/*
 * Stands in for the main window around a top bar under test. The host hands out the database tabs
 * and the server session that a test has put into its public fields, and records which views and
 * files the bar asks it to show or open. A tab passes its answers on to a real view, so what the
 * bar changes there can be checked on the view itself.
 */
#pragma once

#include "mainwindow/topbar/TopBarHost.h"
#include "services/options/IniFile.h"
#include "tests/mainwindow/StubDatabaseView.h"
#include "tests/mainwindow/StubTopBarHost.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"

#include <QAction>

#include <vector>

namespace sv::test {

// The view of a database tab as the bar reaches it through the main window.
class ViewTab : public StubDatabaseView
{
public:
    explicit ViewTab(TMainView& view) : StubDatabaseView(&view), m_view(view) {}
    const TCurFile& CurFile() const override { return m_view.CurFile(); }
    const TCurFile& LockedFile() const override { return m_view.LockedFile(); }
    bool HasWorkingFile() const override { return m_view.WorkingFile() != nullptr; }
    TPassFile* WorkingFile() const override { return m_view.WorkingFile(); }
    // Looks the action up by its object name among the view's children and gives null when there
    // is none.
    QAction* Action(const QString& name) const override { return m_view.findChild<QAction*>(name); }
    TInfo2Item* ActiveInfoItem() const override { return m_view.Changes().ActiveInfoItem(); }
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
    // Hands out a copy, so a test that changes List must have the bar fill its box again.
    std::vector<TServerDatabase> Databases() const override { return List; }
    std::vector<TServerDatabase> List;
};

class NavigationHost : public StubTopBarHost
{
public:
    using StubTopBarHost::StubTopBarHost;
    std::vector<IDatabaseView*> DatabaseViews() const override { return Views; }
    void ShowView(IDatabaseView& view) override
    {
        // Makes the view the current one as well as recording it, so the bar's later questions get
        // the new tab.
        View = &view;
        Shown.push_back(&view);
    }
    void OpenFileObject(const TCurFile& file) override { Opened.push_back(file); }
    const IServerSession& ServerSession() const override { return Server; }

    std::vector<IDatabaseView*> Views;
    std::vector<IDatabaseView*> Shown;
    std::vector<TCurFile> Opened;
    FakeServer Server;
};

} // namespace sv::test
