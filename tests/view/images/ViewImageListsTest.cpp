/*
 * Loads a view's small and large image lists from shared lists and custom icons, then checks which
 * picture sits at which place. The shared lists are filled with generated squares of one colour,
 * so a single pixel from the centre tells where a picture came from. Standard pictures take the
 * first places and custom ones follow. Further tests cover when the standard part is copied again,
 * and what damaged, hidden or missing pictures and a throwing drawer leave behind.
 */
#include "view/images/ViewImageLists.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/view/images/CustomIcons.h"

#include "core/common/Exceptions.h"
#include "core/model/IconItems.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "services/images/SvgImages.h"
#include "tests/support/TestApplication.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The colour is set between two raw strings: the first ends with the opening quote of the fill
// attribute and the second begins with the closing one, so "#0000ff" gives fill="#0000ff".
QByteArray Square(const char* colour)
{
    return QByteArray(
               R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect width="24" height="24" fill=")") +
           colour + R"("/></svg>)";
}

QImage Picture(const QIcon& icon, int size)
{
    // One fixed pixel format, so that images from different sources can be read and compared
    // alike.
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

QRgb Centre(const QIcon& icon, int size)
{
    const QImage image = Picture(icon, size);
    // A null icon gives a null image, which has no pixels to read. The 0 returned instead is fully
    // transparent and so differs from each of the opaque colours expected in the tests.
    return image.isNull() ? 0 : image.pixel(size / 2, size / 2);
}

QImage Solid(QColor colour, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Shared lists whose entry icon 0 can be redrawn without changing the lists' size or count, so that a
// test can tell whether the standard icons were copied again.
class ViewImageListsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Has to come before the application is created, because Qt chooses its platform at that
        // moment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    void SetUp() override { LoadShared("#0000ff"); }

    // May be called again within a test: ICO_0 then gets another colour while the other pictures
    // stay green, and neither the count nor the size changes.
    void LoadShared(const char* firstColour)
    {
        m_shared.LoadImageLists(
            [firstColour](const QString& name) -> std::optional<QByteArray> {
                return Square(name == QLatin1String("ICO_0") ? firstColour : "#00ff00");
            },
            false);
    }

    TCustomIconPictures Customs(std::vector<std::optional<QColor>> colours)
    {
        TCustomIconPictures customs;
        customs.Count = int(colours.size());
        // The colours are captured by copy, because the drawer is called after this function has
        // returned. An empty optional stands for a picture that can't be drawn. The index is not
        // checked, so it must stay below Count.
        customs.Draw = [colours](int index, int size) -> std::optional<QImage> {
            const std::optional<QColor>& colour = colours[std::size_t(index)];
            return colour ? std::optional<QImage>(Solid(*colour, size)) : std::nullopt;
        };
        return customs;
    }

    TSharedImages m_shared;
    TViewImageLists m_lists;
};

TEST_F(ViewImageListsTest, CopiesTheStandardIconsAtTheSharedSizesThenAppendsTheCustomOnes)
{
    // With 135 standard pictures at places 0 to 134, red lands at 135 and yellow at 136; place 137
    // is past the end and gives a null icon.
    m_lists.LoadImageLists(false, &m_shared, Customs({QColor(Qt::red), QColor(Qt::yellow)}));
    EXPECT_EQ(m_lists.imlMainSmall.Size(), 16);
    EXPECT_EQ(m_lists.imlMainLarge.Size(), 32);
    ASSERT_EQ(m_lists.imlMainSmall.Count(), kBuiltInEntryImages + 2);
    ASSERT_EQ(m_lists.imlMainLarge.Count(), kBuiltInEntryImages + 2);
    EXPECT_EQ(Centre(m_lists.imlMainSmall.Icon(0), 16), qRgb(0, 0, 255));
    EXPECT_EQ(Centre(m_lists.imlMainSmall.Icon(134), 16), qRgb(0, 255, 0));
    EXPECT_EQ(Centre(m_lists.imlMainSmall.Icon(135), 16), qRgb(255, 0, 0));
    EXPECT_EQ(Centre(m_lists.imlMainLarge.Icon(136), 32), qRgb(255, 255, 0));
    EXPECT_EQ(Picture(m_lists.imlMainLarge.Icon(136), 32).size(), QSize(32, 32));
    EXPECT_TRUE(m_lists.imlMainSmall.Icon(137).isNull());
}

struct TRebuildCase
{
    const char* Name;
    bool Complete;
    // What changes in the shared lists between the two loads, besides the picture of icon 0.
    enum { Nothing, Size, Count } Change;
    // The expected outcome, seen in icon 0: magenta if the standard pictures were copied again,
    // blue if those of the first load were kept.
    bool CopiedAgain;
};

class StandardIconsRebuild : public ViewImageListsTest, public ::testing::WithParamInterface<TRebuildCase>
{};

TEST_P(StandardIconsRebuild, OnlyWhenAskedOrWhenTheSharedListsChanged)
{
    m_lists.LoadImageLists(false, &m_shared, Customs({QColor(Qt::red)}));
    // Redraws icon 0 in magenta. By itself this is a change the view's lists are expected not to
    // notice, so blue must survive unless a full load is asked for or the size or count differs
    // too.
    LoadShared("#ff00ff");
    if (GetParam().Change == TRebuildCase::Size)
        m_shared.InitImageLists(1.5F);
    if (GetParam().Change == TRebuildCase::Count)
        m_shared.SVGIcons.Add(QStringLiteral("extra"), Square("#000000"));

    m_lists.LoadImageLists(GetParam().Complete, &m_shared, Customs({QColor(Qt::yellow)}));

    // Read from the shared list rather than written as 16, because one case has changed the scale
    // by now.
    const int size = m_shared.SVGIconsSmall.Size();
    EXPECT_EQ(m_lists.imlMainSmall.Size(), size);
    EXPECT_EQ(Centre(m_lists.imlMainSmall.Icon(0), size), GetParam().CopiedAgain ? qRgb(255, 0, 255) : qRgb(0, 0, 255));
    // The custom icons always follow the shared ones, never the previous database's.
    const int standard = m_shared.SVGIconsSmall.Count();
    // The first load left a red custom icon. A count of just one more than the shared list, with
    // yellow in that place, shows that it was replaced and not kept beside the new one.
    ASSERT_EQ(m_lists.imlMainSmall.Count(), standard + 1);
    EXPECT_EQ(Centre(m_lists.imlMainSmall.Icon(standard), size), qRgb(255, 255, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardIconsRebuild,
                         ::testing::Values(TRebuildCase{"KeptWhenNothingChanged", false, TRebuildCase::Nothing, false},
                                           TRebuildCase{"CopiedWhenComplete", true, TRebuildCase::Nothing, true},
                                           TRebuildCase{"CopiedWhenTheSizeChanged", false, TRebuildCase::Size, true},
                                           TRebuildCase{"CopiedWhenTheCountChanged", false, TRebuildCase::Count, true}),
                         [](const ::testing::TestParamInfo<TRebuildCase>& info) { return info.param.Name; });

// A database's icon items: a readable one, one whose stored picture is damaged, and a readable one.
TEST_F(ViewImageListsTest, AnUnreadableCustomIconIsSkippedAndTheOnesAfterItKeepTheirIndex)
{
    TIconItems icons;
    // The invalid colour in the middle marks the item that gets bytes which can't be unpacked as a
    // picture.
    for (const QColor colour : {QColor(Qt::red), QColor(), QColor(Qt::yellow)}) {
        if (colour.isValid())
            test::AddSolidIcon(icons, colour);
        else
            icons.Add()->SetStoredData(false, QByteArray("not a compressed picture"));
    }
    m_lists.LoadImageLists(true, &m_shared, DatabaseIconPictures(icons));

    // Three places for two readable pictures: the damaged one keeps a blank place at 136. Were it
    // left out, yellow would move to 136 and entries with ImageIndex 2 would show the wrong icon.
    ASSERT_EQ(m_lists.imlMainSmall.Count(), kBuiltInEntryImages + 3);
    EXPECT_EQ(Centre(m_lists.imlMainSmall.Icon(135), 16), qRgb(255, 0, 0));
    EXPECT_TRUE(m_lists.imlMainSmall.Icon(136).isNull());
    EXPECT_EQ(Centre(m_lists.imlMainSmall.Icon(137), 16), qRgb(255, 255, 0));

    // Items that use the damaged icon show their standard picture instead of a blank.
    TInfo2Items items;
    TInfo2Item* entry = items.AddNewItem(icPassword);
    entry->ImageCustom = true;
    entry->ImageIndex = 1;
    // Custom index 1 leads to place 136, which is blank, so the entry falls back to the standard
    // password picture. Index 2 below leads to 135 + 2 = 137, which has a picture.
    EXPECT_EQ(ItemImageIndex(&m_lists, *entry), kPasswordImage);
    entry->ImageIndex = 2;
    EXPECT_EQ(ItemImageIndex(&m_lists, *entry), kBuiltInEntryImages + 2);
    icons[2]->Hidden = true;
    // The lists are loaded again after the item is hidden, and the entry that had place 137 a
    // moment ago now gets the standard picture.
    m_lists.LoadImageLists(false, &m_shared, DatabaseIconPictures(icons));
    EXPECT_EQ(ItemImageIndex(&m_lists, *entry), kPasswordImage);
}

TEST_F(ViewImageListsTest, AnErrorIsShownAsAWarningAndTheListsKeepWhatTheyHeld)
{
    test::TRecordingMessageBoxes boxes;
    TCustomIconPictures customs = Customs({QColor(Qt::red), QColor(Qt::red)});
    // Index 1 throws at either size. If one list were filled completely before the other, the
    // failure would leave the second without icon 0; the equal counts below show that each icon
    // goes into both lists before the next is drawn.
    customs.Draw = [](int index, int size) -> std::optional<QImage> {
        if (index == 1)
            throw Exception(QStringLiteral("The icon store is gone."));
        return Solid(Qt::red, size);
    };
    ASSERT_NO_THROW(m_lists.LoadImageLists(true, &m_shared, customs));

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Type, mtWarning);
    EXPECT_TRUE(boxes.Shown()[0].Caption.isEmpty());
    EXPECT_EQ(boxes.Shown()[0].Text, QStringLiteral("The icon store is gone."));
    // The first custom icon made it into both lists; nothing after the failure did.
    EXPECT_EQ(m_lists.imlMainSmall.Count(), kBuiltInEntryImages + 1);
    EXPECT_EQ(m_lists.imlMainLarge.Count(), kBuiltInEntryImages + 1);
}

// Custom icon k stays at 135 + k, where the items look for it, whatever the shared lists hold.
TEST_F(ViewImageListsTest, ShortSharedListsKeepTheCustomIconsAtTheirIndex)
{
    // Leaves one shared picture instead of 135. Places 1 to 134 have to be filled with blanks so
    // that the custom icon still lands at 135.
    m_shared.SVGIcons.Clear();
    m_shared.SVGIcons.Add(QStringLiteral("0"), Square("#0000ff"));
    m_lists.LoadImageLists(false, &m_shared, Customs({QColor(Qt::red)}));
    ASSERT_EQ(m_lists.imlMainSmall.Count(), kBuiltInEntryImages + 1);
    EXPECT_EQ(Centre(m_lists.imlMainSmall.Icon(0), 16), qRgb(0, 0, 255));
    EXPECT_TRUE(m_lists.imlMainSmall.Icon(1).isNull());
    EXPECT_EQ(Centre(m_lists.imlMainSmall.Icon(kBuiltInEntryImages), 16), qRgb(255, 0, 0));
    EXPECT_FALSE(m_lists.IsHidden(0));

    // Without shared lists there is no size to draw at: places only.
    m_lists.LoadImageLists(true, nullptr, Customs({QColor(Qt::red)}));
    EXPECT_EQ(m_lists.imlMainSmall.Count(), kBuiltInEntryImages + 1);
    EXPECT_TRUE(m_lists.imlMainSmall.Icon(kBuiltInEntryImages).isNull());
    // IsHidden takes the custom icon's own index, not its place in the list. Icon 0 was visible
    // after the load above and counts as hidden now that its place is blank.
    EXPECT_TRUE(m_lists.IsHidden(0));
}

} // namespace
} // namespace sv
