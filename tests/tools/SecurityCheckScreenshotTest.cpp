/*
 * Draws the results page on an X server and checks the colours of its quality bars in the picture.
 * The test fills the database and the fake breach replies, runs the analysis and keeps a picture
 * of the form. PixelOfBar then finds one pixel in a row's bar, so that a breached row can be
 * compared with a strong one.
 */
#include "tests/support/PictureChecks.h"
#include "tests/tools/SecurityCheckFixture.h"

#include <QHeaderView>
#include <QPushButton>

namespace sv {
namespace {

// The results page as the user sees it on the private X server: bars of every class and a breach count.
class SecurityCheckScreenshotTest : public test::SecurityCheckTest
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }
};

// The first filled pixel of a row's bar: inside the margin of 2 and the frame.
QColor PixelOfBar(const QImage& picture, const QTreeWidget& list, const QWidget& form, int row)
{
    // The cell gives the height of the row, the header the left edge of the quality column. Both
    // are viewport coordinates, while the picture shows the whole form, so the point is mapped
    // before it is read. The offset 3 is the margin of 2 plus 1 for the frame.
    const QRect cell = list.visualItemRect(list.topLevelItem(row));
    const int left = list.header()->sectionViewportPosition(scQuality);
    const QPoint inView(left + 3, cell.center().y());
    return picture.pixelColor(list.viewport()->mapTo(&form, inView));
}

TEST_F(SecurityCheckScreenshotTest, ResultsWithQualityBarsAndABreachCount)
{
    TInfo2Items& top = m_checkView.Database.Passwords();
    AddScored(top, QStringLiteral("Online banking"), QStringLiteral("correct horse battery staple"), 95);
    AddScored(top, QStringLiteral("Mail"), QStringLiteral("password"), 60);
    AddScored(top, QStringLiteral("Forum"), QStringLiteral("forum2019"), 40);
    AddScored(top, QStringLiteral("Router"), QStringLiteral("admin"), 12);
    Breached(QStringLiteral("password"), 9659365);
    // The other passwords get a count of 0, so their lookups succeed and show no failure.
    for (const char* unlisted : {"correct horse battery staple", "forum2019", "admin"})
        Breached(QString::fromLatin1(unlisted), 0);
    auto form = Open();
    form->resize(900, 420);
    Analyze(*form);
    ASSERT_EQ(Results(*form).size(), 4);
    EXPECT_EQ(form->Form().vtResults->topLevelItem(1)->text(scBreaches), QStringLiteral("9659365"));
    const QImage picture = test::KeepPicture(*form, QStringLiteral("security-check-results.png"));
    ASSERT_FALSE(picture.isNull());
    const QTreeWidget& list = *form->Form().vtResults;
    const QColor strong = PixelOfBar(picture, list, *form, 0);
    const QColor breached = PixelOfBar(picture, list, *form, 1);
    // Asks for a clear lead of red over green instead of an exact colour.
    EXPECT_GT(breached.red(), breached.green() + 60) << "the breached row's bar is red";
    EXPECT_NE(strong, breached);
}

} // namespace
} // namespace sv
