/*
 * Builds a small password database in memory, shows it in a real window and saves a picture of the
 * details pane for each of its two entries. PaneDatabase returns the database and hands out
 * pointers to its entries; the test gives the database to the screenshot view and then uses those
 * pointers to select what is pictured. Besides the pictures, it checks one row of the login and
 * the header of the card, each while its entry is the one on display.
 */
#include "view/details/DetailsPane.h"

#include "tests/view/ScreenshotView.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "view/MainView.h"
#include "view/lists/ViewLists.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <algorithm>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The out parameters point at entries made by the returned file's own list, so use them only while
// that file is alive.
std::unique_ptr<TPassFile> PaneDatabase(TInfo2Item*& login, TInfo2Item*& card)
{
    auto file = std::make_unique<TPassFile>();
    TInfo2Items& top = file->Passwords();
    login = top.AddNewItem(icPassword);
    login->ID = QStringLiteral("Mail");
    login->SetLogin(QStringLiteral("ann@example.org"));
    login->SetPass(QStringLiteral("correct horse battery staple"));
    login->SetURL(QStringLiteral("https://mail.example.org"));
    login->Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    login->Importance = 0;
    login->Category = QStringLiteral("Home");
    login->Tags = QStringLiteral("mail, daily");
    login->SetComment(QStringLiteral("Recovery codes are in the safe.\nSecond line of the note."));
    card = top.AddNewItem(icCreditCard);
    card->ID = QStringLiteral("Visa Gold");
    // Fields are filled by position, so these indexes depend on the order in which a new card item
    // lays out its fields. Indexes 7 and 8 keep what they were created with.
    TPswFields& fields = card->GetFields();
    fields[0]->SetValue(QStringLiteral("2"));
    fields[1]->SetValue(QStringLiteral("Ann Example"));
    fields[2]->SetValue(QStringLiteral("4111111111111111"));
    fields[3]->SetValue(QStringLiteral("12/29"));
    fields[4]->SetValue(QStringLiteral("123"));
    fields[5]->SetValue(QStringLiteral("+1 555 0100"));
    fields[6]->SetValue(QStringLiteral("https://bank.example.net"));
    fields[9]->SetValue(QStringLiteral("4321"));
    card->Author = QStringLiteral("ann");
    return file;
}

// The pane on a real X server, one picture per entry, kept as test artefacts.
TEST(DetailsScreenshot, ShowsAOneTimePasswordEntryAndACreditCard)
{
    test::ScreenshotView screen;
    TInfo2Item* login = nullptr;
    TInfo2Item* card = nullptr;
    ASSERT_TRUE(screen.Show(PaneDatabase(login, card), QSize(1100, 560)));
    TMainView* view = &screen.View();
    view->DetailsPane().RefreshToolbar();

    // Selection comes first because ShowDetails is given no entry. Pending events are then
    // processed so that layout and painting are done before the grab.
    const auto picture = [&](TInfo2Item* item, const char* name) {
        view->Lists().SelectEntryRow(item);
        view->DetailsPane().ShowDetails();
        QCoreApplication::processEvents();
        const QImage image = view->DetailsPane().Panel()->grab().toImage();
        EXPECT_TRUE(test::ScreenshotView::SaveArtifact(image, name));
        return image;
    };
    picture(login, "details-otp.png");
    // Read before the card is pictured, as the pane then shows other rows.
    const std::vector<TDetailsPane::TRowText> otpRows = view->DetailsPane().RowTexts();
    const auto totp = std::find_if(otpRows.begin(), otpRows.end(), [](const auto& row) { return row.Kind == 18; });
    // Must stop the test on failure, since the iterator is dereferenced next.
    ASSERT_NE(totp, otpRows.end());
    // The code changes with time, so only its length can be checked.
    EXPECT_EQ(totp->Value.size(), 6);
    picture(card, "details-card.png");
    EXPECT_EQ(view->DetailsPane().lblDetailHeader()->text(), QStringLiteral("Visa Gold"));
}

} // namespace
} // namespace sv
