/*
 * Walks the rating prompt through its three cards: the rating on card 1, the review sites on card
 * 2 and support on card 3. A rating of 9 or 10 leads to the review sites and 8 to support, and
 * with no review address a 10 goes to support as well. Followed links are recorded by the
 * fixture's m_starter, where the tests read program and arguments. The dialog's result() tells how
 * it was closed, while Result() tells whether a link was followed.
 */
#include "tests/mainwindow/MainWindowCommandsFixture.h"

namespace sv {
namespace {

class RatingPrompt : public Commands
{
protected:
    // Every link gets an address of its own, so a test can tell which one a button used, and can
    // clear single links to hide their buttons.
    TRatingLinks AllLinks() const
    {
        TRatingLinks links;
        links.Capterra = QStringLiteral("https://reviews.example/capterra");
        links.Trustpilot = QStringLiteral("https://reviews.example/trustpilot");
        links.Support = QStringLiteral("https://support.example/sv");
        links.Firefox = QStringLiteral("https://addons.example/firefox");
        links.Chrome = QStringLiteral("https://addons.example/chrome");
        links.Edge = QStringLiteral("https://addons.example/edge");
        return links;
    }
};

TEST_F(RatingPrompt, NextWaitsForARatingAndEightLeadsToSupportNineToReviews)
{
    TfrmRatingPrompt prompt(AllLinks(), {});
    prompt.show();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(1));
    EXPECT_FALSE(prompt.btnNext()->isEnabled());
    EXPECT_FALSE(prompt.btnBack()->isEnabled());
    EXPECT_EQ(prompt.btnNext()->text(), QStringLiteral("Next >"));
    QTest::mouseClick(prompt.RatingButton(8), Qt::LeftButton);
    ASSERT_TRUE(prompt.btnNext()->isEnabled());
    prompt.btnNext()->click();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(3));
    EXPECT_EQ(prompt.btnNext()->text(), QStringLiteral("Finish"));
    EXPECT_TRUE(prompt.btnBack()->isEnabled());
    // Going back allows a new rating, and the next card is chosen afresh: 8 led to card 3, 9 now
    // leads to card 2.
    prompt.btnBack()->click();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(1));
    QTest::mouseClick(prompt.RatingButton(9), Qt::LeftButton);
    prompt.btnNext()->click();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(2));
    prompt.btnBack()->click();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(1));
    // The rating of 9 survives the way back, so the first click leads to card 2 again and the
    // second, on the last card, finishes the prompt.
    prompt.btnNext()->click();
    prompt.btnNext()->click();
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    EXPECT_FALSE(prompt.Result()) << "no link was followed";
}

TEST_F(RatingPrompt, CancelAfterAFollowedLinkStillAnswersTrue)
{
    const QString firefox = m_programFolder + QStringLiteral("/firefox");
    MakeProgram("firefox");
    // The browser list holds entries of the form name=path. Only Firefox is listed, so its link
    // starts that program, while the Capterra link goes to xdg-open.
    TfrmRatingPrompt prompt(AllLinks(), {QStringLiteral("Firefox=") + firefox});
    prompt.show();
    QTest::mouseClick(prompt.RatingButton(10), Qt::LeftButton);
    prompt.btnNext()->click();
    prompt.LinkButton(QStringLiteral("btnFirefox"))->click();
    prompt.LinkButton(QStringLiteral("btnCapterra"))->click();
    EXPECT_TRUE(prompt.isVisible()) << "the prompt stays open";
    // An ASSERT, because the lines below index both recorded starts.
    ASSERT_EQ(m_starter->Started.size(), 2u);
    EXPECT_EQ(m_starter->Started[0].Program, firefox);
    EXPECT_EQ(m_starter->Started[0].Arguments, QStringList{QStringLiteral("https://addons.example/firefox")});
    EXPECT_EQ(m_starter->Started[1].Program, QStringLiteral("xdg-open"));
    EXPECT_EQ(m_starter->Started[1].Arguments, QStringList{QStringLiteral("https://reviews.example/capterra")});
    prompt.btnCancel()->click();
    // Cancelling rejects the dialog, yet the followed link still counts, so the two results differ
    // here.
    EXPECT_EQ(prompt.result(), QDialog::Rejected);
    EXPECT_TRUE(prompt.Result());
}

TEST_F(RatingPrompt, WithTheShippedEmptyAddressesEveryLinkButtonIsHidden)
{
    TfrmRatingPrompt prompt(TRatingLinks::FromDeployment(), {});
    prompt.show();
    for (const char* name : {"btnCapterra", "btnFirefox", "btnChrome", "btnEdge", "btnTrustpilot", "btnSupport"})
        EXPECT_TRUE(prompt.LinkButton(QString::fromLatin1(name))->isHidden()) << name;
}

TEST_F(RatingPrompt, ALinkWithoutAnAddressIsHidden)
{
    TRatingLinks links = AllLinks();
    links.Edge.clear();
    links.Trustpilot.clear();
    TfrmRatingPrompt prompt(links, {});
    prompt.show();
    // The prompt has to reach card 2 first, since isVisible is true only for widgets whose card is
    // shown.
    QTest::mouseClick(prompt.RatingButton(10), Qt::LeftButton);
    prompt.btnNext()->click();
    EXPECT_FALSE(prompt.LinkButton(QStringLiteral("btnEdge"))->isVisible());
    EXPECT_FALSE(prompt.LinkButton(QStringLiteral("btnTrustpilot"))->isVisible());
    EXPECT_TRUE(prompt.LinkButton(QStringLiteral("btnChrome"))->isVisible());
    EXPECT_EQ(prompt.LinkButton(QStringLiteral("btnChrome"))->toolTip(), links.Chrome);
}

TEST_F(RatingPrompt, ATopRatingWithoutReviewSitesLeadsToSupport)
{
    TRatingLinks links;
    // Support is the only address set, so card 2 would have no link to offer.
    links.Support = QStringLiteral("https://support.example/sv");
    TfrmRatingPrompt prompt(links, {});
    prompt.show();
    QTest::mouseClick(prompt.RatingButton(10), Qt::LeftButton);
    prompt.btnNext()->click();
    EXPECT_EQ(prompt.CardPanel1()->currentWidget(), prompt.Card(3));
}

} // namespace
} // namespace sv
