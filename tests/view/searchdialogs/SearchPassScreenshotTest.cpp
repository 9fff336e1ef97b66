/*
 * Runs an advanced search in the main view's database and saves a picture of the dialog with its
 * filters and results. FillDatabase supplies a folder and entries with different pictures,
 * importance and filled fields, so that the columns have something to show. The dialog is prepared
 * with the folder to search before it is shown, and the rows and their icons are checked before
 * the picture is taken.
 */
#include "view/searchdialogs/SearchPassDialog.h"

#include "tests/view/ScreenshotView.h"

#include "core/model/PassFile.h"
#include "tests/support/ModelItems.h"
#include "view/MainView.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::AddEntry;
using test::AddFolder;

void FillDatabase(TPassFile& database)
{
    TInfo2Items& top = database.Passwords();
    TInfo2Item* bank = AddFolder(top, QStringLiteral("Bank accounts"));
    TInfo2Item* savings = AddEntry(bank->SubItems(), QStringLiteral("Savings account"), icECCard);
    savings->SetLogin(QStringLiteral("ann.k"));
    savings->SetURL(QStringLiteral("https://bank.example.net"));
    savings->Importance = 0;
    TInfo2Item* mail = AddEntry(top, QStringLiteral("Mail account"));
    mail->SetLogin(QStringLiteral("ann@example.org"));
    mail->SetURL(QStringLiteral("https://mail.example.org"));
    mail->SetComment(QStringLiteral("work and family"));
    mail->Tags = QStringLiteral("mail,private");
    TInfo2Item* card = AddEntry(top, QStringLiteral("Travel card"), icCreditCard);
    card->Importance = 2;
    card->EDate = FromQDateTime(QDateTime(QDate(2027, 6, 30), QTime(0, 0)));
    // The only title without an "a", so the search for "*a*" leaves it out.
    AddEntry(top, QStringLiteral("Router"))->SetLogin(QStringLiteral("admin"));
}

TEST(SearchPassScreenshot, ShowsTheFiltersAndTheResultsWithTheirPictures)
{
    test::ScreenshotView screen;
    auto database = std::make_unique<TPassFile>();
    FillDatabase(*database);
    screen.Load(std::move(database));
    TMainView* view = &screen.View();

    // The edit callback stays empty, since no entry is opened here.
    TfrmSearchPass dialog({*view, {}});
    dialog.Prepare(&view->WorkingFile()->Passwords());
    dialog.resize(900, 820);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QLineEdit*>(QStringLiteral("edtDescription"))->setText(QStringLiteral("*a*"));
    dialog.bbnSearchClick();
    QCoreApplication::processEvents();

    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("vtEntries"));
    // "Bank accounts", "Savings account", "Mail account" and "Travel card" match, the second from
    // inside the folder. The folder comes first.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Bank accounts"));
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        EXPECT_FALSE(list->topLevelItem(row)->icon(1).isNull()) << row;
    const QImage picture = dialog.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(picture, "advanced-search.png"));
    dialog.hide();
}

} // namespace
} // namespace sv
