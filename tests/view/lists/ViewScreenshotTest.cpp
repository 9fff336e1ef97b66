/*
 * Shows a small database in a real window, grabs it as a picture and checks both the pixels and
 * the models behind them. The database is built first and handed over to the screenshot window,
 * which the view then lives in. Each test also saves its picture as an artifact, so a failed
 * colour check can be looked at.
 */
#include "view/MainView.h"
#include "view/ViewFrame.h"
#include "view/lists/ViewLists.h"

#include "tests/view/ScreenshotView.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "ui/base/HeaderColors.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Bank is added first and so has index 0, which the path box test relies on. Cards and Savings lie
// inside Bank; the other five items are at the top level.
std::unique_ptr<TPassFile> SmallDatabase()
{
    auto file = std::make_unique<TPassFile>();
    TInfo2Items& top = file->Passwords();
    const auto folder = [](TInfo2Items& items, const char* name) {
        TInfo2Item* item = items.Add();
        item->IsGroup = true;
        item->ID = QString::fromUtf8(name);
        return item;
    };
    const auto entry = [](TInfo2Items& items, const char* name, const char* url, const char* user) {
        TInfo2Item* item = items.AddNewItem(icPassword);
        item->ID = QString::fromUtf8(name);
        item->SetURL(QString::fromUtf8(url));
        item->SetLogin(QString::fromUtf8(user));
        item->SetPass(QStringLiteral("not shown"));
        return item;
    };
    TInfo2Item* bank = folder(top, "Bank");
    folder(bank->SubItems(), "Cards");
    folder(top, "Work");
    entry(top, "Mail", "https://mail.example.org", "ann@example.org");
    entry(top, "Router", "http://192.168.1.1", "admin")->EDate = 1000;
    entry(top, "Shop", "https://shop.example.com", "ann")->Importance = 0;
    entry(bank->SubItems(), "Savings", "https://bank.example.net", "ann.k");
    return file;
}

TEST(ViewScreenshot, ShowsTreeListAndDetailsWithTheHeaderColour)
{
    test::ScreenshotView screen;
    ASSERT_TRUE(screen.Show(SmallDatabase(), QSize(1100, 480)));
    TMainView* view = &screen.View();
    QWidget* tab = &screen.Window();

    const QImage picture = tab->grab().toImage();
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(picture, "view.png"));

    QHeaderView* header = view->Lists().EntriesList()->header();
    // Right of the caption "URL", clear of its separator and sort glyph.
    const QPoint inHeader = header->viewport()->mapTo(tab, QPoint(header->sectionViewportPosition(4) + 100, 4));
    // Widget positions are logical while the picture holds device pixels, so both coordinates are
    // multiplied by the ratio: at 1.5, x = 600 is read at 900.
    const qreal ratio = picture.devicePixelRatio();
    EXPECT_EQ(picture.pixelColor(qRound(inHeader.x() * ratio), qRound(inHeader.y() * ratio)), QColor(13, 78, 136));
    EXPECT_EQ(HeaderColor(), QColor(13, 78, 136));
    EXPECT_EQ(view->Lists().FoldersTree()->model()->rowCount(), 6);
    // The five top-level items, with the folders Bank and Work counted as rows; what lies inside
    // Bank is left out.
    EXPECT_EQ(view->Lists().EntriesList()->model()->rowCount(), 5);
    EXPECT_EQ(view->imlMainSmall().Count(), kEntryIcons);
    EXPECT_FALSE(view->Lists().FoldersTree()->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST(ViewScreenshot, TheHeaderNamesTheDatabaseAndThePathBoxTheShownFolder)
{
    test::ScreenshotView screen;
    std::unique_ptr<TPassFile> database = SmallDatabase();
    const TInfo2Item* bank = database->Passwords()[0];
    // Copied before the database is moved into the window, because the local pointer is empty
    // afterwards.
    const QString bankFinger = bank->FingerPrint;
    ASSERT_TRUE(screen.Show(std::move(database), QSize(1100, 480)));
    TMainView& view = screen.View();
    // Delivers the events still queued from showing the window, so that they cannot arrive after
    // the selection and disturb it.
    QCoreApplication::sendPostedEvents();
    view.Lists().SelectItem(bankFinger, QString());

    QFrame* header = view.Frame().TopHeader();
    ASSERT_NE(header, nullptr);
    const QImage picture = header->grab().toImage();
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(picture, "view-header.png"));

    const auto* path = view.findChild<QComboBox*>(QStringLiteral("edtPath"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->count(), 1);
    // Selecting by Bank's fingerprint with an empty second argument shows the folder itself, so
    // its name is the one path offered.
    EXPECT_EQ(path->currentText(), QStringLiteral("Bank"));
    EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("lblTopHeader"))->text().isEmpty());
    // The band's corner lies in its margin, clear of every control.
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(13, 78, 136));
}

} // namespace
} // namespace sv
