/*
 * Tests which picture an entry, folder or database root gets, and the list of folders offered in a
 * group picker. Built-in images come first in one common image list and custom icons follow from
 * index 135, so a custom icon n has the index 135 + n. Indexes that are negative, too large or
 * hidden must fall back to a default instead of pointing outside the list. The picker tests build
 * a small folder tree in a TPassFile and compare the flattened result.
 */
#include "services/images/EntryImages.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"

#include <gtest/gtest.h>

#include <set>

namespace sv {
namespace {

// Stands in for the custom icons with just a count and a set of hidden indexes.
class FakeIcons : public ICustomIcons
{
public:
    FakeIcons(int count, std::set<int> hidden) : m_count(count), m_hidden(std::move(hidden)) {}
    int Count() const override { return m_count; }
    bool IsHidden(int index) const override { return m_hidden.count(index) > 0; }

private:
    int m_count;
    std::set<int> m_hidden;
};

// name also becomes the name of the test, so it must be unique and made of letters, digits or
// underscores.
struct ImageCase
{
    const char* name;
    bool folder;
    int imageIndex;
    bool custom;
    int expected;
};

class ItemImages : public ::testing::TestWithParam<ImageCase>
{};

TEST_P(ItemImages, StayInsideTheList)
{
    const FakeIcons icons(3, {1}); // custom icons 0 to 2, icon 1 hidden
    TInfo2Item item;
    item.IsGroup = GetParam().folder;
    item.ImageIndex = GetParam().imageIndex;
    item.ImageCustom = GetParam().custom;
    EXPECT_EQ(ItemImageIndex(&icons, item), GetParam().expected);
}

// Custom icon 2 gives 135 + 2 = 137. With three icons, custom index 3 is already too large, and so
// is the plain index 138. The fallback is 0 for an entry and 3 for a folder.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemImages,
    ::testing::Values(ImageCase{"VisibleCustom", false, 2, true, 137}, ImageCase{"HiddenCustom", false, 1, true, 0},
                      ImageCase{"HiddenCustomFolder", true, 1, true, 3}, ImageCase{"BuiltIn", false, 126, false, 126},
                      ImageCase{"None", false, -1, false, 0}, ImageCase{"NoneFolder", true, -1, false, 3},
                      ImageCase{"Negative", false, -7, false, 0}, ImageCase{"BeyondTheList", false, 138, false, 0},
                      ImageCase{"CustomBeyondTheIcons", false, 3, true, 0},
                      ImageCase{"CustomFarBeyond", false, 100, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItemImagesWithoutIcons, CustomImagesFallBack)
{
    TInfo2Item item;
    item.ImageIndex = 0;
    item.ImageCustom = true;
    EXPECT_EQ(ItemImageIndex(nullptr, item), 0);
    // Without icons the root falls back to its own image 4, not to the 3 of an ordinary folder.
    EXPECT_EQ(DatabaseRootImageIndex(nullptr, 0, true), 4);
    const FakeIcons icons(1, {});
    EXPECT_EQ(DatabaseRootImageIndex(&icons, 0, true), 135);
    EXPECT_EQ(DatabaseRootImageIndex(&icons, 40, false), 40);
}

TEST(ResetImage, GivesTheTypesDefault)
{
    TInfo2Item item;
    item.SetInfoClass(icCertificate);
    item.ImageIndex = 7;
    item.ImageCustom = true;
    item.ImageName = QStringLiteral("x");
    ResetItemImage(item);
    EXPECT_EQ(item.ImageIndex, 130);
    EXPECT_FALSE(item.ImageCustom);
    EXPECT_TRUE(item.ImageName.isEmpty());
    // The item still has the certificate class, but being a folder comes first, so the reset gives
    // 3 and not 130.
    item.IsGroup = true;
    ResetItemImage(item);
    EXPECT_EQ(item.ImageIndex, 3);
    EXPECT_EQ(InfoClassToImageIndex(icPasskey), 134);
    EXPECT_EQ(FileLocationToImageIndex(flUSB), -1);
    EXPECT_EQ(FileLocationToImageIndex(flHiDrive), 8);
}

// The title goes into ID, which is what GroupComboItems shows as the caption.
TInfo2Item* AddFolder(TInfo2Items& collection, const QString& title)
{
    TInfo2Item* folder = collection.Add();
    folder->IsGroup = true;
    folder->ID = title;
    return folder;
}

TEST(GroupPicker, ListsTheRootThenFoldersDepthFirstSortedWithoutCase)
{
    TPassFile database;
    // Even an empty database offers its root.
    EXPECT_EQ(GroupComboItems(database, nullptr).size(), 1u);

    TInfo2Item* work = AddFolder(database.Passwords(), QStringLiteral("work"));
    AddFolder(database.Passwords(), QStringLiteral("Bank"));
    // An entry whose name sorts before both folders; if entries were not left out, it would come
    // right after the root.
    database.Passwords().AddNewItem(icPassword)->ID = QStringLiteral("Aaa entry");
    AddFolder(work->SubItems(), QStringLiteral("Servers"));

    const std::vector<TGroupComboItem> items = GroupComboItems(database, nullptr);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].Caption, QStringLiteral("My Passwords"));
    EXPECT_EQ(items[0].ImageIndex, 4);
    // Data points to the collection inside a folder, not to the folder item, and refers into the
    // database itself. The list is therefore usable only while the database and its folders exist.
    EXPECT_EQ(items[0].Data, &database.Passwords());
    EXPECT_EQ(items[1].Caption, QStringLiteral("Bank"));
    EXPECT_EQ(items[2].Caption, QStringLiteral("work"));
    EXPECT_EQ(items[3].Caption, QStringLiteral("Servers"));
    // "Servers" lies two levels below the root and directly follows its parent "work".
    EXPECT_EQ(items[3].Indent, 2);
    EXPECT_EQ(items[2].Data, &work->SubItems());
    EXPECT_EQ(IndexOfComboItemData(items, &work->SubItems()), 2);
    EXPECT_EQ(IndexOfComboItemData(items, nullptr), -1);
}

} // namespace
} // namespace sv
