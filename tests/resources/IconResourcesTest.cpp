/*
 * Checks the SVG icons that FolderSvgReader delivers, from the single file up to the loaded image
 * lists. The parameterised tests build each name from a prefix and a number, then look at the raw
 * text and at the drawn pixels. The tests after them load whole sets into TSharedImages and
 * compare counts and pictures. Drawing needs a Qt application, so each suite creates one on the
 * offscreen platform first.
 */
#include "services/images/SvgImages.h"

#include "tests/support/OpaquePixels.h"
#include "tests/support/TestApplication.h"

#include <QImage>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace sv {
namespace {

// One numbered run of icons: the names are the prefix followed by 0 to Count - 1, so "CMD_" starts
// at CMD_0. A gap in the numbering fails the tests.
struct IconSet
{
    const char* Prefix;
    int Count;
};

class IconResources : public ::testing::TestWithParam<IconSet>
{
protected:
    static void SetUpTestSuite()
    {
        // Set before the application exists, because Qt chooses its platform plugin while
        // constructing it.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
};

using test::OpaquePixels;

TEST_P(IconResources, EveryNameTheLoaderReadsExistsAndDrawsSomething)
{
    const TSvgResourceReader reader = FolderSvgReader();
    for (int i = 0; i < GetParam().Count; ++i) {
        const QString name = QString::fromLatin1(GetParam().Prefix) + QString::number(i);
        const std::optional<QByteArray> svg = reader(name);
        // An assertion rather than an expectation, since the optional is dereferenced below.
        ASSERT_TRUE(svg.has_value()) << name.toStdString();
        TSvgImageCollection collection;
        collection.Add(name, RecolorSvg(*svg, IconColors(false).Normal));
        const QImage image = collection.Render(0, 16);
        EXPECT_GT(OpaquePixels(image), 16) << name.toStdString();
    }
}

// A colour written into an icon would not follow the theme: only currentColor and "none" may appear.
TEST_P(IconResources, DrawOnlyInTheColourTheLoaderReplaces)
{
    const TSvgResourceReader reader = FolderSvgReader();
    // Captures the quoted value, so fill="none" yields none. The equals sign must follow the word
    // directly, which keeps stroke-width="2" out.
    static const QRegularExpression paint(QStringLiteral(R"re((?:fill|stroke|color)="([^"]*)")re"));
    for (int i = 0; i < GetParam().Count; ++i) {
        const QString name = QString::fromLatin1(GetParam().Prefix) + QString::number(i);
        // A missing icon becomes empty text here and fails the viewBox check under its name.
        const QString text = QString::fromUtf8(reader(name).value_or(QByteArray()));
        EXPECT_TRUE(text.contains(QLatin1String("viewBox=\"0 0 24 24\""))) << name.toStdString();
        for (auto match = paint.globalMatch(text); match.hasNext();) {
            const QString value = match.next().captured(1);
            EXPECT_TRUE(value == QLatin1String("currentColor") || value == QLatin1String("none"))
                << name.toStdString() << ": " << value.toStdString();
        }
        // Recoloured, nothing of the theme-neutral form is left.
        EXPECT_FALSE(RecolorSvg(text.toUtf8(), QStringLiteral("#123456")).contains("currentColor"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, IconResources,
                         ::testing::Values(IconSet{"CMD_", kCommandIcons}, IconSet{"ICO_", kEntryIcons},
                                           IconSet{"SVG_STORAGE_", kStorageIcons}),
                         [](const ::testing::TestParamInfo<IconSet>& info) {
                             // The prefix without its last underscore names the case:
                             // "SVG_STORAGE_" becomes SVG_STORAGE.
                             std::string name = info.param.Prefix;
                             name.pop_back();
                             return name;
                         });

TEST(IconResourceSets, LoadWholeIntoTheSharedLists)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    test::EnsureWidgetsApplication();
    TSharedImages images;
    images.InitImageLists(1.0F);
    // The counts below mean nothing after a load that threw, so the test stops here in that case.
    ASSERT_NO_THROW(images.LoadImageLists(FolderSvgReader(), false));
    EXPECT_EQ(images.svgSmall.Count(), kCommandIcons);
    EXPECT_EQ(images.SVGIconsSmall.Count(), kEntryIcons);
    EXPECT_EQ(images.SVGStoragesSmall.Count(), kStorageIcons);
}

// Pictures that the windows tell apart must differ: the eye of a shown and of a masked password, the
// favourite star to add and to remove, the six categories.
TEST(IconResourceSets, PicturesThatMustDifferDiffer)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    test::EnsureWidgetsApplication();
    TSharedImages images;
    images.LoadImageLists(FolderSvgReader(), false);
    EXPECT_NE(images.svgSmall.Image(kEyeOpenImage), images.svgSmall.Image(kEyeClosedImage));
    EXPECT_NE(images.svgMedium.Image(50), images.svgMedium.Image(51));
    // Compares each pair of the images 113 to 118 once, 15 comparisons in all.
    for (int a = 113; a < 119; ++a)
        for (int b = a + 1; b < 119; ++b)
            EXPECT_NE(images.SVGIconsSmall.Image(a), images.SVGIconsSmall.Image(b)) << a << " " << b;
    EXPECT_NE(images.SVGIconsSmall.Image(0), images.SVGIconsSmall.Image(3));
}

} // namespace
} // namespace sv
