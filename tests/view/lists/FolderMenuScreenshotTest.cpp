// Pictures of the folder tree's context menu and of the icon selector on both tabs.
#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/images/ImageLstEditor.h"
#include "view/lists/ViewLists.h"
#include "view/menus/ViewMenus.h"

#include "tests/view/ScreenshotView.h"
#include "tests/view/images/IconView.h"

#include "core/model/IconItems.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/images/IconImages.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(FolderMenuScreenshot, TheFolderMenuOpensOnAFolderNode)
{
    test::ScreenshotView screen;
    auto database = std::make_unique<TPassFile>();
    TInfo2Item* bank = database->Passwords().AddNewItem(icPassword);
    bank->ID = QStringLiteral("Bank");
    // Turns the entry into a folder; its SubItems() list is then the key by which the tree node is
    // found.
    bank->IsGroup = true;
    database->Passwords().AddNewItem(icPassword)->ID = QStringLiteral("Mail");
    ASSERT_TRUE(screen.Show(std::move(database), QSize(900, 420)));
    TMainView& view = screen.View();
    CreateDatabaseActions(view);
    view.BuildTree();
    TFolderTreeNode* node = view.Lists().FindFolderNode(&bank->SubItems());
    // Fatal, because the node is used straight away for the selection and the menu.
    ASSERT_NE(node, nullptr);
    // The right click selects the node first, as the tree does.
    view.Lists().SelectAndShowNode(node);
    view.Lists().FoldersTree()->setFocus();
    QMenu* menu = view.Menus().vtFoldersContextPopup(QPoint(40, 60), node);
    ASSERT_NE(menu, nullptr);
    // The popup call has returned with the menu still open, so pending events are handled here to
    // let it be drawn before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(menu->grab().toImage(), "view-folder-menu.png"));
    // Nobody picks an item in this test, so the menu has to be closed by hand.
    menu->close();
}

TEST(FolderMenuScreenshot, TheIconSelectorShowsBothTabs)
{
    test::ScreenshotView screen;
    auto database = std::make_unique<TPassFile>();
    for (const auto& [name, color] :
         {std::pair{"Bank", Qt::darkCyan}, std::pair{"Mail", Qt::darkRed}, std::pair{"Shop", Qt::darkGreen}}) {
        TIconItem* icon = database->IconItems().Add();
        icon->Name = QString::fromLatin1(name);
        TPngImage picture;
        // The test icon comes as PNG bytes and has to be decoded into an image before it can be
        // stored as the icon's graphic.
        picture.Image.loadFromData(test::PngIcon(color), "PNG");
        // Set twice, with true and then with false, so that both of the item's stored pictures are
        // filled.
        icon->SetIcon(TGraphic(picture), true);
        icon->SetIcon(TGraphic(picture), false);
    }
    ASSERT_TRUE(screen.Show(std::move(database), QSize(900, 420)));
    // The view's own lists, with the program's standard pictures.
    TfrmImageLstEditor form(screen.View(), &screen.Window(), false);
    form.show();
    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("PageControlXP1"));
    // The tabs are looked up by object name, so renaming that widget would make the search return
    // null and end the test here.
    ASSERT_NE(tabs, nullptr);
    for (int tab = 0; tab < 2; ++tab) {
        // Switching the tab only schedules the repaint; the events have to be processed before the
        // grab.
        tabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        // Tabs count from 0 but the file names from 1: tab 0 is saved as icon-selector-tab1.png.
        const std::string name = "icon-selector-tab" + std::to_string(tab + 1) + ".png";
        EXPECT_TRUE(test::ScreenshotView::SaveArtifact(form.grab().toImage(), name.c_str()));
    }
}

} // namespace
} // namespace sv
