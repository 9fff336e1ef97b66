/*
 * Builds a main window on two copies of one fixture database and signs in to both, then gives
 * tests short ways to a view, an entry and a tree icon. The constructor swaps in a view factory
 * that ties each tab to this object's own host, and Open copies, opens and unlocks one file at a
 * time.
 */
#include "tests/mainwindow/TwoDatabasesWindow.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/LoginLocalFrame.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewLists.h"

#include <QCoreApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {

TwoDatabasesWindow::TwoDatabasesWindow()
{
    // The factory must be in place before the services are moved into the window. It passes on the
    // address of m_host, so the views must not outlive this object.
    TMainWindowServices services = TMainWindowServices::ForProgram();
    services.ViewFactory = [this](const TCurFile& file, QWidget* parent) -> std::unique_ptr<IDatabaseView> {
        return std::make_unique<TMainViewTab>(file, parent, &m_host);
    };
    m_window = std::make_unique<TfrmMain>(std::move(services));
    Open(QStringLiteral("A.vltd"));
    Open(QStringLiteral("B.vltd"));
}

TwoDatabasesWindow::~TwoDatabasesWindow()
{
    // Closed in the body, because m_host is destroyed right after it, before the base class's
    // members.
    CloseWindow();
}

void TwoDatabasesWindow::Open(const QString& name)
{
    const QString path = m_databases + QLatin1Char('/') + name;
    ASSERT_TRUE(QFile::copy(QStringLiteral(SV_TEST_DATA_DIR "/databases/gcm-pbkdf2.vltd"), path));
    // The copy takes over the fixture's permissions, which may be read-only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_window->OpenFileObject(LocalDatabaseRecord(path));
    QCoreApplication::sendPostedEvents();
    TMainView& view = *m_window->CurrentView()->MainView();
    view.LoginFrameLocal()->PasswordEdit()->setText(QStringLiteral("Fixture pass 1"));
    view.LoginFrameLocal()->btnOKClick();
    // Signing in is finished only when the view has a collection of entries to show.
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.Changes().ActiveInfoItems() != nullptr; })) << name.toStdString();
}

TMainView& TwoDatabasesWindow::View(int tab) const
{
    IDatabaseView* view = m_window->ViewOfTab(tab);
    EXPECT_NE(view, nullptr);
    return *view->MainView();
}

// Looks one level deep, in order. A reference must be returned even on failure, so the root needs
// at least one item.
TInfo2Item& TwoDatabasesWindow::EntryInFolder(const TMainView& view)
{
    TInfo2Items& root = view.WorkingFile()->Passwords();
    for (qsizetype i = 0; i < root.Count(); ++i)
        if (root[i]->IsGroup)
            for (qsizetype j = 0; j < root[i]->SubItems().Count(); ++j)
                if (!root[i]->SubItems()[j]->IsGroup)
                    return *root[i]->SubItems()[j];
    ADD_FAILURE() << "the fixture has no entry inside a folder";
    return *root[0];
}

void TwoDatabasesWindow::SelectEntry(TMainView& view, const TInfo2Item& entry)
{
    // The folder is shown first, so that the entry list holds the entry's row when it is looked
    // up.
    view.Lists().ShowFolder(view.Lists().FindFolderNode(entry.Collection()));
    const QModelIndex index = view.Lists().EntryListModel().IndexOf(view.Lists().EntryListModel().FindEntry(&entry));
    ASSERT_TRUE(index.isValid());
    view.Lists().EntriesList()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
}

QImage TwoDatabasesWindow::FolderTreeIcon(const TMainView& view)
{
    // Returned as a QImage because images, unlike icons, can be compared pixel by pixel.
    const QModelIndex first = view.Lists().FoldersTree()->model()->index(0, 0);
    return view.Lists().FoldersTree()->model()->data(first, Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
}

} // namespace sv
