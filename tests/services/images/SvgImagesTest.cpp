/*
 * Checks the recolouring of SVG text and the shared image lists that are filled from recoloured
 * resources. The fixture's reader stands in for the program resources: it returns the same small
 * icon for every name, counts the requests by name prefix and can report one chosen name as
 * missing. The tests load the lists through it, then look at counts, colours, sizes and drawn
 * pixels, and at the state left behind when a load fails halfway.
 */
#include "services/images/SvgImages.h"

#include "core/common/Exceptions.h"

#include <gtest/gtest.h>

#include <map>

namespace sv {
namespace {

// Uses currentColor and an upper-case OPACITY, so a loaded copy differs from the source in both
// the colour and the opacity.
const QByteArray kIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">)"
                         R"(<rect width="16" height="16" fill="currentColor" OPACITY=".4"/></svg>)";

TEST(Recoloring, ReplacesTheColourAndTheFaintOpacityIgnoringCase)
{
    // The value .45 begins with .4 but must stay, so a match has to cover the whole value. A
    // replaced attribute name comes out in lower case, whatever its case was before.
    const QByteArray svg = R"(<path fill="currentColor" stroke="CURRENTCOLOR" opacity=".4"/>)"
                           R"(<path OPACITY=".4" opacity=".45"/>)";
    EXPECT_EQ(RecolorSvg(svg, IconColors(true).Normal),
              QByteArray(R"(<path fill="#3B8FDC" stroke="#3B8FDC" opacity=".632"/>)"
                         R"(<path opacity=".632" opacity=".45"/>)"));
    EXPECT_EQ(RecolorSvg(svg, IconColors(true).Disabled),
              QByteArray(R"(<path fill="#808080" stroke="#808080" opacity=".632"/>)"
                         R"(<path opacity=".632" opacity=".45"/>)"));
    EXPECT_EQ(IconColors(false).Normal, QStringLiteral("#0D4E88"));
    EXPECT_EQ(IconColors(false).Disabled, QStringLiteral("#CCCCCC"));
}

class SharedImagesTest : public ::testing::Test
{
protected:
    TSvgResourceReader Reader(const QString& missing = QString())
    {
        // The function refers to the fixture through this to count, so it must not be called after
        // the test has ended; the missing name is copied into it.
        return [this, missing](const QString& name) -> std::optional<QByteArray> {
            // The key is the name up to its last underscore, so CMD_0 and CMD_1 both count under
            // CMD. A missing name is counted too, as the check comes after.
            ++m_reads[name.left(name.lastIndexOf(QLatin1Char('_')))];
            if (name == missing)
                return std::nullopt;
            return kIcon;
        };
    }

    TSharedImages m_images;
    std::map<QString, int> m_reads;
};

TEST_F(SharedImagesTest, LoadsEverySetRecolouredForTheTheme)
{
    m_images.LoadImageLists(Reader(), true);
    EXPECT_EQ(m_images.SVGMainList_N.Count(), 160);
    EXPECT_EQ(m_images.SVGMainList_D.Count(), 160);
    EXPECT_EQ(m_images.SVGIcons.Count(), 135);
    EXPECT_EQ(m_images.SVGStorages.Count(), 11);
    EXPECT_TRUE(m_images.SVGMainList_N.Svg(0).contains("#3B8FDC"));
    EXPECT_TRUE(m_images.SVGMainList_D.Svg(159).contains("#808080"));
    EXPECT_TRUE(m_images.SVGIcons.Svg(3).contains("#3B8FDC"));
    EXPECT_EQ(m_images.SVGIcons.IndexOf(QStringLiteral("134")), 134);
    EXPECT_EQ(m_images.SVGStorages.Name(10), QStringLiteral("st_10"));
    // The normal and the disabled list hold 160 pictures each, yet there are 160 reads and not
    // 320: one read serves both lists.
    EXPECT_EQ((m_reads[QStringLiteral("CMD")]), 160);

    // Reloading for the light theme replaces the sets rather than adding to them.
    m_images.LoadImageLists(Reader(), false);
    EXPECT_EQ(m_images.SVGIcons.Count(), 135);
    EXPECT_TRUE(m_images.SVGIcons.Svg(0).contains("#0D4E88"));
}

TEST_F(SharedImagesTest, AMissingResourceRaisesAfterRestoringTheLists)
{
    // The main lists are complete by the time ICO_7 fails, and the icons 0 to 6 stay in their
    // list, hence the count of 7 below.
    EXPECT_THROW(m_images.LoadImageLists(Reader(QStringLiteral("ICO_7")), false), Exception);
    EXPECT_EQ(m_images.SVGMainList_N.Count(), 160);
    EXPECT_EQ(m_images.SVGIcons.Count(), 7);
    // A list left in its update state, or with AutoFill off, would stay that way after the
    // exception, so both are checked here.
    EXPECT_FALSE(m_images.SVGIcons.InUpdate());
    EXPECT_FALSE(m_images.SVGMainList_N.InUpdate());
    EXPECT_TRUE(m_images.svgSmall.AutoFill);
    EXPECT_TRUE(m_images.SVGIconsSmall.AutoFill);
}

TEST_F(SharedImagesTest, ListsAreSizedForTheScreenAndDrawTheIcons)
{
    m_images.InitImageLists(1.25F);
    EXPECT_EQ(m_images.svgSmall.Size(), 23); // 22.5 rounds up
    // At scale 1.25 a size of 16 becomes 20, and 36 becomes 45 for the large storages.
    EXPECT_EQ(m_images.SVGIconsSmall.Size(), 20);
    EXPECT_EQ(m_images.SVGStoragesLarge.Size(), 45);
    m_images.LoadImageLists(Reader(), false);
    const QImage image = m_images.SVGIconsSmall.Image(0);
    ASSERT_EQ(image.size(), QSize(20, 20));
    const QColor pixel = image.pixelColor(10, 10);
    // The opacity .632 put in by the recolouring gives an alpha of about 161; the tolerance of 2
    // allows for rounding in the renderer.
    EXPECT_NEAR(pixel.alpha(), 0.632 * 255, 2);
    // The list holds the indexes 0 to 134, so 135 is the first one past its end and gives a null
    // image instead of an error.
    EXPECT_TRUE(m_images.SVGIconsSmall.Image(135).isNull());
    // On a screen scaled by 1.5 the picture has the pixels of that screen and its logical size.
    const QImage sharp = m_images.SVGIconsSmall.Image(0, 1.5);
    EXPECT_EQ(sharp.size(), QSize(30, 30));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(20, 20));
    EXPECT_EQ(PasswordEyeImageIndex(true), 54);
    EXPECT_EQ(PasswordEyeImageIndex(false), 53);
}

} // namespace
} // namespace sv
