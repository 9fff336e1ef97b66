/*
 * Checks how the icon size follows the screen scale, and how loading numbers the icons when one
 * resource is missing.
 */
#include "services/images/ServiceIcons.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(ServiceIcons, SizeFollowsTheScaleFactor)
{
    EXPECT_EQ(ServiceIconSize(1.0F), 16);
    EXPECT_EQ(ServiceIconSize(1.25F), 24);
    // 1.74 still gives 24 and 1.75 gives 32, so the two values enclose the step.
    EXPECT_EQ(ServiceIconSize(1.74F), 24);
    EXPECT_EQ(ServiceIconSize(1.75F), 32);
}

TEST(ServiceIcons, AMissingIconLeavesItsPresetAndTheOthersInPlace)
{
    std::array<std::int32_t, kServiceIcons> presets;
    // A value that is no list index, so a preset the loader skipped can be told from one it set.
    presets.fill(-9);
    std::vector<int> askedSizes;
    const TIconResourceReader reader = [&](const QString& name, int size) -> std::optional<QImage> {
        askedSizes.push_back(size);
        if (name == QStringLiteral("XICO_SERVICE_4"))
            return std::nullopt;
        QImage icon(40, 40, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        return icon;
    };
    TServiceIcons icons;
    icons.LoadServiceIcons(reader, 1.5F, presets);
    EXPECT_EQ(icons.Count(), 11);
    EXPECT_EQ(icons.Image(10).size(), QSize(24, 24));
    EXPECT_EQ(presets[3], 3);
    EXPECT_EQ(presets[4], -9);
    // The missing icon 4 takes no place in the list, so later ones move down by one: preset 5
    // becomes 4 and preset 11 becomes 10.
    EXPECT_EQ(presets[5], 4);
    EXPECT_EQ(presets[11], 10);
    // Twelve requests, the failed one included, each for the 24 pixels that scale 1.5 gives.
    EXPECT_EQ(askedSizes, std::vector<int>(12, 24));

    // Loading again starts from an empty list.
    icons.LoadServiceIcons(reader, 1.0F, presets);
    EXPECT_EQ(icons.Count(), 11);
    EXPECT_EQ(icons.Size(), 16);
}

} // namespace
} // namespace sv
