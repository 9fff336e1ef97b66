/*
 * Runs the global search dialog over two databases in a real window, saves a picture of it and
 * checks the row count, one tinted pixel and the row height. Each database is built in memory and
 * loaded into a view, and the fake host hands both views to the dialog. The picture is taken only
 * once the window is exposed and has its wanted size, because the place of the pixel depends on
 * the layout.
 */
#include "view/searchdialogs/GlobalSearch.h"

#include "tests/services/support/SandboxedDataModule.h"
#include "tests/view/FakeViewHost.h"
#include "tests/view/ScreenshotView.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "view/MainView.h"
#include "view/searchdialogs/GlobalSearchHost.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

class TwoTabs : public IGlobalSearchHost
{
public:
    std::vector<ISearchDialogView*> Views;
    std::vector<ISearchDialogView*> SearchViews() override { return Views; }
    void SelectFrame(ISearchDialogView&) override {}
};

// Gives two hits for "mail" in each database: the entry inside the folder and the card on the top
// level. The folder names do not contain the word.
std::unique_ptr<TPassFile> Database(const char* folderName, const char* entryName, const char* url, const char* user)
{
    auto file = std::make_unique<TPassFile>();
    TInfo2Item* folder = file->Passwords().Add();
    folder->IsGroup = true;
    folder->ID = QString::fromUtf8(folderName);
    TInfo2Item* entry = folder->SubItems().AddNewItem(icPassword);
    entry->ID = QString::fromUtf8(entryName);
    entry->SetURL(QString::fromUtf8(url));
    entry->SetLogin(QString::fromUtf8(user));
    TInfo2Item* card = file->Passwords().AddNewItem(icCreditCard);
    card->ID = QStringLiteral("Mail card");
    return file;
}

TEST(GlobalSearchScreenshot, ShowsResultsOfTwoDatabases)
{
    // Qt picks its platform plugin when the application object is created, so this has to come
    // before EnsureWidgetsApplication.
    qputenv("QT_QPA_PLATFORM", "xcb");
    test::EnsureWidgetsApplication();
    test::ProgramSandbox sandbox;
    test::TSandboxedDataModule module(sandbox);
    TSharedImages& images = dmStorage().Images();
    images.InitImageLists(1.0F);
    images.LoadImageLists(FolderSvgReader(), false);
    test::FakeViewHost viewHost;
    test::TempDir dir;
    // Parent and owner of the views. It is declared before the dialog and so destroyed after it,
    // which keeps the views alive as long as the dialog may use them.
    const auto tab = std::make_unique<QWidget>();
    TwoTabs host;
    std::pair<const char*, std::unique_ptr<TPassFile>> databases[] = {
        {"Home.vlte", Database("Private", "Mail", "https://mail.example.org/inbox", "ann@example.org")},
        {"Work.vlte", Database("Office", "Mail server", "https://mx.example.com/", "admin")},
    };
    for (auto& [name, database] : databases) {
        TCurFile file;
        // The file on disk holds only a placeholder text; the database itself is handed over in
        // memory by LoadWorkingFile.
        file.LocalFileName = file.DisplayFileName = dir.Write(QString::fromUtf8(name), "db");
        auto* view = new TMainView(tab.get(), file, viewHost);
        view->SetSharedImages(&images);
        view->LoadWorkingFile(file, database);
        host.Views.push_back(view);
    }

    TfrmGlobalSearch dialog(host);
    dialog.resize(900, 300);
    dialog.findChild<QLineEdit*>(QStringLiteral("edtSearch"))->setText(QStringLiteral("mail"));
    dialog.RunGlobalSearch();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QSize wanted(900, 300);
    // An exposed window may still be resized by the window manager, so the size is waited for
    // separately, for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.size() == wanted; }, 10000)) << "the window never got its size";
    QCoreApplication::processEvents();

    const QImage picture = dialog.grab().toImage();
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(picture, "global-search.png"));

    EXPECT_EQ(dialog.Results().rowCount(), 4);
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("vtEntries"));
    // The first row is tinted: a point at the right end of its Type cell, clear of the text.
    const QRect first = list->visualRect(dialog.Results().index(0, 1));
    // visualRect counts from the list's viewport, but the picture shows the whole dialog, so the
    // point is mapped to the dialog first.
    const QPoint inRow = list->viewport()->mapTo(&dialog, QPoint(first.right() - 3, first.top() + 2));
    // The picture is in device pixels. At a ratio of 2, the point (100, 50) is read at (200, 100).
    const qreal ratio = picture.devicePixelRatio();
    EXPECT_EQ(picture.pixelColor(qRound(inRow.x() * ratio), qRound(inRow.y() * ratio)), QColor(237, 237, 255));
    EXPECT_EQ(first.height(), TGlobalSearchModel::kRowHeight);
}

} // namespace
} // namespace sv
