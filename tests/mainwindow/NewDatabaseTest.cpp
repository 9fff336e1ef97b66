// A new database from the wizard opens in a tab of the main window.
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowMenu.h"
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/common/Exceptions.h"
#include "core/model/PassFile.h"
#include "mainwindow/home/Manager.h"
#include "services/globals/WindowMessages.h"
#include "services/settings/FileStorageItems.h"
#include "services/settings/StorageLocationIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace sv {
namespace {

using test::mainwindow::FakeView;
using test::mainwindow::MainWindow;
using test::mainwindow::MessageWatch;

// Replaces the wizard with a function that fills in a file record and a database, then follows the
// result through the window: the number of tabs, the log of the fake view, the message boxes and
// the messages the window posts to itself.
class NewDatabase : public MainWindow
{
protected:
    // A wizard that finishes with an empty database at the given path.
    void FinishWith(const QString& path)
    {
        // The path is copied into the function, because the wizard runs long after FinishWith has
        // returned. Returning true reports a finished wizard.
        m_wizard = [path](TCurFile& file, std::unique_ptr<TPassFile>& database) {
            file = LocalRecord(path);
            file.FileType = ftVLTE;
            database = std::make_unique<TPassFile>();
            return true;
        };
    }

    static bool Posted(const MessageWatch& watch, int message)
    {
        // The messages are posted, not sent, so the watch sees them only once the queue has been
        // delivered. This also gives the checks for an absent message their meaning.
        QCoreApplication::sendPostedEvents();
        return std::find(watch.Messages.begin(), watch.Messages.end(), message) != watch.Messages.end();
    }
};

TEST_F(NewDatabase, FinishOpensTheDatabaseInANewCurrentTabAndRefreshesTheLocation)
{
    TfrmMain& window = CreateWindow();
    const QString path = m_databases + QStringLiteral("/Home.vlte");
    FinishWith(path);
    MessageWatch watch(&window);

    window.CreateNewDatabase(nullptr);

    // The home page is tab 0 and the new database is tab 1.
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);
    FakeView* view = View(1);
    EXPECT_EQ(window.CurrentView(), view);
    // The database the wizard built is handed to the view as it is, so the view takes over once
    // and never prompts.
    EXPECT_EQ(view->Log.TakeOvers, 1);
    EXPECT_EQ(view->Log.Prompts, 0) << "a new database needs no sign-in";
    EXPECT_NE(view->Database, nullptr);
    EXPECT_EQ(view->CurFile().DisplayFileName, path);
    ASSERT_NE(view->Location, nullptr);
    EXPECT_EQ(view->Location->UUID, kLocalStorageLocationUuid);
    // The wizard received the null location given to CreateNewDatabase, yet the view ends up with
    // the local storage location.
    EXPECT_EQ(m_wizardLocation, nullptr);
    EXPECT_TRUE(window.PageControl1()->tabText(1).contains(QStringLiteral("Home.vlte")));
    EXPECT_TRUE(Posted(watch, WM_REFRESH_LOCATION));
    EXPECT_FALSE(Posted(watch, WM_CLOSE_TAB));
}

TEST_F(NewDatabase, CancelOpensNothing)
{
    TfrmMain& window = CreateWindow();
    MessageWatch watch(&window);
    // No FinishWith here: the fixture's own wizard runs, is counted once and yields no database.
    window.CreateNewDatabase(nullptr);
    EXPECT_EQ(m_wizardRuns, 1);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_FALSE(Posted(watch, WM_REFRESH_LOCATION));
}

TEST_F(NewDatabase, AFailedTakeOverClosesTheNewTabAndShowsTheErrorOnce)
{
    TfrmMain& window = CreateWindow();
    FinishWith(m_databases + QStringLiteral("/Home.vlte"));
    // The view made for the result refuses it.
    m_wizard = [inner = m_wizard, this](TCurFile& file, std::unique_ptr<TPassFile>& database) {
        const bool finished = inner(file, database);
        m_refuseNextTakeOver = true;
        return finished;
    };
    MessageWatch watch(&window);

    window.Parts().Commands->Databases().acNewListExecute();

    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("refused")});
    // This check also delivers the queued close message, so the tab count has to be read after it
    // and not before.
    EXPECT_TRUE(Posted(watch, WM_CLOSE_TAB));
    EXPECT_FALSE(Posted(watch, WM_REFRESH_LOCATION));
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(NewDatabase, AWizardErrorIsShownAndOpensNoTab)
{
    TfrmMain& window = CreateWindow();
    // The return type must be spelled out: a body that only throws would be deduced as void and
    // would not fit a wizard that returns bool.
    m_wizard = [](TCurFile&, std::unique_ptr<TPassFile>&) -> bool {
        throw ESVException(QStringLiteral("The system cannot find the path specified."));
    };
    // Started through the command and not through CreateNewDatabase, as the message box for the
    // error is part of what is tested.
    window.Parts().Commands->Databases().acNewListExecute();
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("The system cannot find the path specified.")});
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(NewDatabase, TheMenuCommandAndTheHomePageRunTheWizard)
{
    TfrmMain& window = CreateWindow();
    QAction* command = window.Parts().Menu->Command(QStringLiteral("acNewList"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    command->trigger();
    EXPECT_EQ(m_wizardRuns, 1);
    // The count goes from 1 to 2, so the button on the home page runs the same wizard as the menu
    // command.
    window.frmManager()->NewDatabaseButton()->click();
    EXPECT_EQ(m_wizardRuns, 2);
}

} // namespace
} // namespace sv
