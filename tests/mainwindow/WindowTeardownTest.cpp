// The main window destroyed while databases are still open in it, as at the end of a session: its views
// go while the host and menus they reach still live.
#include "tests/mainwindow/LockInPlaceFixture.h"

#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include <QPointer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

using WindowTeardown = test::LockInPlaceFixture;

TEST_F(WindowTeardown, DestroyingTheWindowWithOpenDatabasesAndAChosenFolderFreesTheirViews)
{
    CreateWindow(true, true);
    OpenDatabases({"Home.vltd", "Work.vltd"});
    TMainView* view = View(2);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->WorkingFile(), nullptr);
    view->BuildTree();
    TFolderTreeNode* root = view->Lists().FindFolderNode(&view->WorkingFile()->Passwords());
    ASSERT_NE(root, nullptr);
    view->Lists().FoldersTree()->setCurrentIndex(view->Lists().FolderTreeModel().IndexOf(root));
    ASSERT_TRUE(view->Lists().FoldersTree()->currentIndex().isValid());
    const QPointer<TMainView> first = View(1);
    const QPointer<TMainView> second = view;

    m_window.reset();

    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

} // namespace
} // namespace sv
