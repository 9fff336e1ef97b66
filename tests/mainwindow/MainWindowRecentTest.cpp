// The recent databases on the Home page of the main window.
#include "tests/mainwindow/MainWindowFixture.h"

#include "mainwindow/home/Manager.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::mainwindow::MainWindow;

TEST_F(MainWindow, OpenedDatabasesGoIntoTheRecentListShownOnTheHomePage)
{
    TfrmMain& window = CreateWindow();
    // Neither call goes through the opening of a database: the record is put into the list
    // directly, so no tab and no password prompt is involved here.
    window.AddToMRUList(LocalRecord(Database(QStringLiteral("a.vlte"))));
    QListWidget* recent = window.frmManager()->RecentList();
    ASSERT_EQ(recent->count(), 1);
    // The widget fetched before the removal must lose its row by itself; nothing is fetched again.
    window.DeleteFromMRUList(m_databases + QStringLiteral("/a.vlte"));
    EXPECT_EQ(recent->count(), 0);
}

TEST_F(MainWindow, ADoubleClickOnARecentDatabaseOpensIt)
{
    const QString path = Database(QStringLiteral("a.vlte"));
    AddRecent(path);
    TfrmMain& window = CreateWindow();
    QListWidget* recent = window.frmManager()->RecentList();
    ASSERT_EQ(recent->count(), 1);
    // The signal is emitted directly, so no mouse or geometry is needed. Tab 0 is Home, which
    // makes the opened database tab 1.
    emit recent->itemDoubleClicked(recent->item(0));
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1)->CurFile().DisplayFileName, path);
}

} // namespace
} // namespace sv
