/*
 * Shows a real view in a window, runs the cut and favourites commands on it and checks the result
 * in the list model, saving a picture after each part. Database() builds four entries and hands
 * back their fingerprints, which later set the order of the favourites. SelectRows() prepares the
 * selection that the commands work on.
 */
#include "view/MainView.h"
#include "view/lists/ViewLists.h"

#include "tests/view/ScreenshotView.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "view/commands/CopyPasteCommands.h"
#include "view/commands/EntryClipboard.h"
#include "view/commands/OrderCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/lists/EntryListModel.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPalette>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Appends the fingerprints in the order of creation: 0 Mail, 1 Router, 2 Shop, 3 Bank. The caller
// needs them because the favourites are a list of fingerprints, not of items.
std::unique_ptr<TPassFile> Database(std::vector<QString>& fingerprints)
{
    auto file = std::make_unique<TPassFile>();
    for (const char* name : {"Mail", "Router", "Shop", "Bank"}) {
        TInfo2Item* item = file->Passwords().AddNewItem(icPassword);
        item->ID = QString::fromUtf8(name);
        item->SetLogin(QStringLiteral("ann"));
        item->SetURL(QStringLiteral("https://%1.example.org").arg(item->ID.toLower()));
        fingerprints.push_back(item->FingerPrint);
    }
    return file;
}

void SelectRows(TMainView& view, const std::vector<TInfo2Item*>& items)
{
    QItemSelectionModel* selection = view.Lists().EntriesList()->selectionModel();
    // Without this the loop would add to the former selection, since the Select flag by itself
    // keeps what is already selected.
    selection->clearSelection();
    for (const TInfo2Item* item : items)
        selection->select(view.Lists().EntryListModel().IndexOf(view.Lists().EntryListModel().FindEntry(item)),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

TEST(CommandsScreenshot, CutRowsAreDimmedAndFavouritesKeepTheirCustomOrder)
{
    test::ScreenshotView screen;
    std::vector<QString> fingerprints;
    std::unique_ptr<TPassFile> database = Database(fingerprints);
    ASSERT_TRUE(screen.Show(std::move(database), QSize(1100, 420)));
    TMainView& view = screen.View();
    view.ListContents().SetGroupMode(0);
    view.BuildTree();
    // The database was moved into the window by Show(), so from here on its items are reached
    // through the view.
    TInfo2Items& top = view.WorkingFile()->Passwords();
    TInfo2Item* router = top[1];
    TInfo2Item* shop = top[2];

    SelectRows(view, {router, shop});
    view.Commands().CopyPaste().acCutExecute();
    // The cut rows are still selected; clearing that lets the picture show their dimmed text
    // without the highlight.
    view.Lists().EntriesList()->selectionModel()->clearSelection();
    QCoreApplication::processEvents();
    const QModelIndex cut = view.Lists().EntryListModel().IndexOf(view.Lists().EntryListModel().FindEntry(router), 2);
    EXPECT_EQ(cut.data(Qt::ForegroundRole).value<QColor>(),
              QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(screen.Window().grab().toImage(), "view-cut-rows.png"));
    // Ends the cut, after which the same index must give no colour of its own, so that the row is
    // drawn with the normal text colour again.
    view.Commands().CopyPaste().FinalizeCopyCut();
    EXPECT_FALSE(cut.data(Qt::ForegroundRole).isValid());

    // Bank, Mail, Shop, Router: an order no sort gives.
    view.WorkingFile()->Favorites = {fingerprints[3], fingerprints[2], fingerprints[0], fingerprints[1]};
    view.ListContents().SortColumns()[vmFavorites] = 3;
    view.ListContents().ShowFavoritesNode();
    SelectRows(view, {top[0]});
    // The favourites start as Bank, Shop, Mail, Router, from fingerprints 3, 2, 0 and 1. Moving
    // the selected Mail up one place swaps it with Shop, which gives the order checked below.
    view.Commands().Order().acFavoritesMoveUpExecute();
    QCoreApplication::processEvents();
    std::vector<QString> shown;
    for (TInfo2Item* item : view.ListedEntries())
        shown.push_back(item->ID);
    EXPECT_EQ(shown, (std::vector<QString>{"Bank", "Mail", "Shop", "Router"}));
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(screen.Window().grab().toImage(), "view-favourites-order.png"));
}

} // namespace
} // namespace sv
