/*
 * Feeds FittedDialogSize one fixed set of form, layout and work area sizes and varies only the
 * stored size and the content height. The table shows which input wins: a stored size replaces the
 * hint, minimum and content can raise the result, and the work area limits it last.
 */
#include "ui/base/DialogSize.h"

#include <gtest/gtest.h>

#include <optional>

namespace sv {
namespace {

struct TOpeningCase
{
    const char* Name;
    // Empty when no size has been remembered, and then the layout's hint is the starting point.
    std::optional<QSize> Stored;
    int ContentHeight;
    QSize Expected;
};

class OpeningSizes : public ::testing::TestWithParam<TOpeningCase>
{};

// A form designed at 560 x 300 whose layout asks for 640 x 420 and needs at least 600 x 380, on a work
// area of 1000 x 800.
TEST_P(OpeningSizes, GiveTheRowsTheirRoomAndStayInFourFifthsOfTheWorkArea)
{
    TDialogSizes sizes;
    sizes.Current = QSize(560, 300);
    sizes.Hint = QSize(640, 420);
    sizes.Minimum = QSize(600, 380);
    sizes.Stored = GetParam().Stored;
    sizes.ContentHeight = GetParam().ContentHeight;
    // Four fifths of this area is 800 x 640, the largest result in the table.
    sizes.WorkArea = QRect(0, 0, 1000, 800);
    EXPECT_EQ(FittedDialogSize(sizes), GetParam().Expected);
}

// A stored 700 x 390 with content 450 high keeps its width and grows to 700 x 450. Without a
// stored size, content 2000 high is cut to 640 while the width stays at the hint's 640.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningSizes,
    ::testing::Values(TOpeningCase{"WithoutAStoredSizeTheLayoutsHint", std::nullopt, 0, QSize(640, 420)},
                      TOpeningCase{"ATallerContentWins", std::nullopt, 500, QSize(640, 500)},
                      TOpeningCase{"AStoredSizeSmallerThanTheHintIsKept", QSize(610, 400), 0, QSize(610, 400)},
                      TOpeningCase{"AStoredSizeBelowTheMinimumGrowsToIt", QSize(200, 150), 0, QSize(600, 380)},
                      TOpeningCase{"AStoredHeightBelowTheContentGrows", QSize(700, 390), 450, QSize(700, 450)},
                      TOpeningCase{"NothingPassesFourFifths", QSize(5000, 5000), 0, QSize(800, 640)},
                      TOpeningCase{"NorDoesTheContent", std::nullopt, 2000, QSize(640, 640)}),
    [](const ::testing::TestParamInfo<TOpeningCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
