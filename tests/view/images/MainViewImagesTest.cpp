/*
 * Opens a main view on a small in-memory database and reads back the pictures that its folder tree
 * and entry list give for Qt's decoration role. The fixture fills the shared lists and the
 * database first; a test may still change the items, and then Open() builds the view, gives it the
 * shared images and loads the database. Expected pictures come from the view's own small image
 * list and are compared as 16-pixel images, because QIcon has no equality operator.
 */
#include "view/MainView.h"
#include "view/lists/ViewLists.h"

#include "tests/services/support/SandboxedDataModule.h"
#include "tests/view/FakeViewHost.h"
#include "tests/view/images/CustomIcons.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/ModelItems.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/ui/base/GuiTest.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QIcon>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The program's own icons in the shared lists, a view on a small database.
class MainViewImages : public test::GuiTest
{
protected:
    void SetUp() override
    {
        // ProgramOptions is global, so the whole value is kept here and put back in TearDown;
        // otherwise the group mode set next would reach later tests.
        m_savedOptions = ProgramOptions;
        ProgramOptions.GroupMode = 0;
        m_shared.InitImageLists(1.0F);
        m_shared.LoadImageLists(FolderSvgReader(), false);
        TInfo2Items& top = m_file->Passwords();
        m_folder = test::AddFolder(top, QStringLiteral("Bank"));
        m_expired = test::AddEntry(top, QStringLiteral("Old"));
        m_expired->EDate = 1000;
        // The same importance as the plain entry, which shows no picture for it, so a picture in
        // column 1 of this entry must come from its expiry date.
        m_expired->Importance = 1;
        m_medium = test::AddEntry(top, QStringLiteral("Plain"));
        m_medium->Importance = 1;
    }

    void TearDown() override
    {
        // Runs while m_shared, m_host and the data module still exist, since the fixture's members
        // are destroyed after TearDown.
        delete m_tab;
        ProgramOptions = m_savedOptions;
    }

    TMainView& Open()
    {
        TCurFile file;
        // The file on disk holds just the letters "db"; the entries come from m_file, which is
        // handed to LoadWorkingFile directly.
        file.DisplayFileName = file.LocalFileName = m_dir.Write(QStringLiteral("db.vltd"), "db");
        file.FileType = ftVLTD;
        m_view = new TMainView(m_tab, file, m_host);
        m_view->SetSharedImages(&m_shared);
        m_view->LoadWorkingFile(file, m_file);
        return *m_view;
    }

    QVariant EntryDecoration(const TInfo2Item* item, int column) const
    {
        // m_view is null until Open() has run, so a test has to call that first.
        TEntryListModel& list = m_view->Lists().EntryListModel();
        return list.IndexOf(list.FindEntry(item), column).data(Qt::DecorationRole);
    }

    QVariant FolderDecoration(const TInfo2Item* folder) const
    {
        TViewFolderTreeModel& tree = m_view->Lists().FolderTreeModel();
        // A folder's node is found by its SubItems() list, not by the folder item itself.
        return tree.IndexOf(m_view->Lists().FindFolderNode(&folder->SubItems())).data(Qt::DecorationRole);
    }

    test::ProgramSandbox m_sandbox;
    test::TSandboxedDataModule m_module{m_sandbox};
    std::unique_ptr<TPassFile> m_file = std::make_unique<TPassFile>();
    TInfo2Item* m_folder = nullptr;
    TInfo2Item* m_expired = nullptr;
    TInfo2Item* m_medium = nullptr;
    TSharedImages m_shared;
    test::FakeViewHost m_host;
    test::TempDir m_dir;
    QWidget* m_tab = new QWidget;
    TMainView* m_view = nullptr;
    TProgramOptions m_savedOptions;
};

TEST_F(MainViewImages, FolderRowsAndExpiredEntriesCarryPictures)
{
    TMainView& view = Open();
    ASSERT_EQ(view.imlMainSmall().Count(), kEntryIcons);

    const QVariant folder = FolderDecoration(m_folder);
    ASSERT_TRUE(folder.canConvert<QIcon>());
    EXPECT_FALSE(folder.value<QIcon>().isNull());
    EXPECT_EQ(folder.value<QIcon>().pixmap(16).toImage(), view.imlMainSmall().Icon(kFolderImage).pixmap(16).toImage());

    const QVariant expired = EntryDecoration(m_expired, 1);
    ASSERT_TRUE(expired.canConvert<QIcon>());
    EXPECT_EQ(expired.value<QIcon>().pixmap(16).toImage(), view.imlMainSmall().Icon(122).pixmap(16).toImage());
    EXPECT_FALSE(EntryDecoration(m_expired, 2).value<QIcon>().isNull());
    // Medium importance shows no picture at all.
    EXPECT_FALSE(EntryDecoration(m_medium, 1).isValid());
    // The root and the special nodes have theirs too.
    TViewFolderTreeModel& tree = view.Lists().FolderTreeModel();
    // rowCount() without a parent counts the top-level rows, so nested folders are not visited
    // here.
    for (int row = 0; row < tree.rowCount(); ++row)
        EXPECT_FALSE(tree.index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull()) << row;
}

TEST_F(MainViewImages, AnEntryWithACustomIconShowsItAfterTheStandardOnes)
{
    test::AddSolidIcon(m_file->IconItems(), Qt::red);
    m_medium->ImageCustom = true;
    // Index 0 counts among the database's own icons. In the view's list it comes after the
    // standard pictures, at place kEntryIcons + 0, which is why the count grows by one.
    m_medium->ImageIndex = 0;

    TMainView& view = Open();
    ASSERT_EQ(view.imlMainSmall().Count(), kEntryIcons + 1);
    const QImage shown = EntryDecoration(m_medium, 2).value<QIcon>().pixmap(16).toImage();
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::red));
}

} // namespace
} // namespace sv
