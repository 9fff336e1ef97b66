/*
 * Checks the parts the cloud connectors share, without any network: the tree of items and their
 * collections, the reading of JSON members and listing times, and the factory that makes a
 * connector for a kind. A folder item owns a collection whose entries are items again, and names,
 * paths and parents are checked through that tree. The JSON and factory checks run over tables of
 * cases. Their rows fix the boundary between falling back to a default value and raising an
 * exception.
 */
#include "storage/cloud/CloudItems.h"
#include "storage/cloud/CloudStorageFactory.h"

#include "core/common/Exceptions.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// Two names that differ in case alone may stand in one collection, and a search then gives the one
// added first. "vault.VLTE" matches both entries here and returns the first.
TEST(CloudItems, FindByNameAndIdIgnoreTheCaseOfLettersAzAndTakeTheFirst)
{
    TCloudItem root;
    root.SetIsFolder(true);
    TCloudItems& items = *root.SubItems();
    TCloudItem* first = items.Add();
    first->Name = QStringLiteral("Vault.vlte");
    first->Id = QStringLiteral("id:a");
    TCloudItem* second = items.Add();
    second->Name = QStringLiteral("VAULT.VLTE");
    TCloudItem* umlaut = items.Add();
    umlaut->Name = QStringLiteral("\u00e4.vlte");

    EXPECT_EQ(items.FindByName(QStringLiteral("vault.VLTE")), first);
    EXPECT_EQ(items.FindById(QStringLiteral("ID:A")), first);
    EXPECT_EQ(items.FindByName(QStringLiteral("\u00c4.vlte")), nullptr); // only A to Z fold
    EXPECT_EQ(items.FindByName(QStringLiteral("\u00e4.vlte")), umlaut);
    EXPECT_EQ(items.FindByName(QStringLiteral("other")), nullptr);
    EXPECT_EQ(items.Items(1), second);
    // Three items were added, so 3 is the first index past the end. It raises just as a negative
    // index does.
    EXPECT_THROW(items.Items(3), EListError);
    EXPECT_THROW(items.Items(-1), EListError);
}

// The folder flag and the collection are separate. Setting the flag again or clearing it leaves
// the collection and its children in place, so pointers to them stay valid.
TEST(CloudItems, FolderFlagKeepsItsSubItemsAndAssignMakesNone)
{
    TCloudItem root;
    root.SetIsFolder(true);
    TCloudItem* folder = root.SubItems()->Add();
    folder->SetIsFolder(true);
    folder->SubItems()->Add()->Name = QStringLiteral("child");
    TCloudItems* collection = folder->SubItems();

    folder->SetIsFolder(true);
    EXPECT_EQ(folder->SubItems(), collection);
    folder->SetIsFolder(false);
    EXPECT_FALSE(folder->IsFolder());
    ASSERT_EQ(folder->SubItems(), collection);
    EXPECT_EQ(collection->Count(), 1);
    // The collection points back to the item that owns it.
    EXPECT_EQ(collection->ParentItem(), folder);

    folder->SetIsFolder(true);
    folder->Id = QStringLiteral("id");
    folder->Size = 7;
    folder->ContentHash = QStringLiteral("h");
    TCloudItem copy;
    copy.Assign(*folder);
    EXPECT_TRUE(copy.IsFolder());
    // A copy made by Assign says it is a folder but has no collection. Code that walks the
    // children of such a copy must check for null first.
    EXPECT_EQ(copy.SubItems(), nullptr);
    EXPECT_EQ(copy.Id, QStringLiteral("id"));
    EXPECT_EQ(copy.Size, 7);
    EXPECT_EQ(copy.ContentHash, QStringLiteral("h"));
    // Set again through the flag, the copy gets its own empty collection.
    copy.SetIsFolder(false);
    copy.SetIsFolder(true);
    ASSERT_NE(copy.SubItems(), nullptr);
    EXPECT_EQ(copy.SubItems()->Count(), 0);
}

// An unnamed level adds neither text nor an extra slash: "A", then the unnamed folder, then "f"
// give "/A/f" and not "/A//f".
TEST(CloudItems, FullPathSkipsEmptyNamesAndTheRootIsASlash)
{
    TCloudItem root;
    root.SetIsFolder(true);
    EXPECT_EQ(root.GetFullPath(), QStringLiteral("/"));
    TCloudItem* a = root.SubItems()->Add();
    a->Name = QStringLiteral("A");
    a->SetIsFolder(true);
    TCloudItem* unnamed = a->SubItems()->Add();
    unnamed->SetIsFolder(true);
    TCloudItem* file = unnamed->SubItems()->Add();
    file->Name = QStringLiteral("f");
    EXPECT_EQ(file->GetFullPath(), QStringLiteral("/A/f"));
    EXPECT_EQ(unnamed->GetFullPath(), QStringLiteral("/A"));
}

// One JSON object and what reading its member "m" gives. Int64 counts just where ConvertsToInt64
// is true; in the other rows the read must raise.
struct TJsonReadCase
{
    const char* Name;
    const char* Object;
    QString String;
    bool ConvertsToInt64;
    qint64 Int64;
};

class JsonRead : public testing::TestWithParam<TJsonReadCase>
{};

TEST_P(JsonRead, GivesTheMemberOrTheDefaultAndRaisesForAnotherKind)
{
    const TJson object = TJson::parse(GetParam().Object);
    // The string read accepts all of these rows, because numbers and literals are turned into
    // their text. The default appears solely where the member is missing.
    EXPECT_EQ(JSONGetString(object, "m", QStringLiteral("dflt")), GetParam().String);
    if (GetParam().ConvertsToInt64)
        EXPECT_EQ(JSONGetInt64(object, "m", 0), GetParam().Int64);
    else
        EXPECT_THROW(JSONGetInt64(object, "m", 0), EConvertError);
}

// A null member counts as present: as a string it reads "null" instead of the default, and as a
// number it raises. The value 1234567890123 does not fit in 32 bits, so a narrower conversion on
// the way would be noticed.
INSTANTIATE_TEST_SUITE_P(Members, JsonRead,
                         testing::Values(TJsonReadCase{"Missing", R"({"size":1})", QStringLiteral("dflt"), true, 0},
                                         TJsonReadCase{"Number", R"({"m":5})", QStringLiteral("5"), true, 5},
                                         TJsonReadCase{"NumberAsText", R"({"m":"1234567890123"})",
                                                       QStringLiteral("1234567890123"), true, 1234567890123},
                                         TJsonReadCase{"Text", R"({"m":"abc"})", QStringLiteral("abc"), false, 0},
                                         TJsonReadCase{"Literal", R"({"m":true})", QStringLiteral("true"), false, 0},
                                         TJsonReadCase{"Null", R"({"m":null})", QStringLiteral("null"), false, 0}),
                         [](const testing::TestParamInfo<TJsonReadCase>& info) {
                             // GoogleTest builds the test's name from this, so the case names must
                             // be unique and made of letters and digits.
                             return std::string(info.param.Name);
                         });

TEST(JsonReadOthers, BooleanIntegerAndStructuredMembers)
{
    // The value of "big" is 2 to the power of 32, one more than an unsigned 32-bit number holds.
    // The integer read must raise, since cutting it down to 32 bits would silently give 0.
    const TJson object = TJson::parse(R"({"b":true,"big":4294967296,"o":{"x":1},"n":"x"})");
    EXPECT_TRUE(JSONGetBoolean(object, "b", false));
    EXPECT_TRUE(JSONGetBoolean(object, "missing", true));
    EXPECT_THROW(JSONGetBoolean(object, "n", false), EConvertError);
    EXPECT_THROW(JSONGetInteger(object, "big", 0), EConvertError);
    EXPECT_EQ(JSONGetInteger(object, "missing", 9), 9);
    // An object has no plain text form here, so the string read raises instead of returning its
    // JSON.
    EXPECT_THROW(JSONGetString(object, "o"), EConvertError);
}

// Value is a plain int so that rows can also hold numbers that belong to no known kind.
struct TFactoryCase
{
    int Value;
    const char* DisplayName;
    bool Built;
};

class CloudFactory : public testing::TestWithParam<TFactoryCase>
{};

TEST_P(CloudFactory, NamesEveryKindAndBuildsEachKnownOne)
{
    const auto kind = TCloudStorageType(GetParam().Value);
    EXPECT_EQ(TCloudStorageFactory::GetDisplayName(kind), QString::fromUtf8(GetParam().DisplayName));
    if (!GetParam().Built) {
        // A try block is used because the message of the exception is checked too, not just that
        // one is thrown.
        try {
            TCloudStorageFactory::CreateStorage(kind);
            ADD_FAILURE() << "made a connector";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Unsupported cloud storage type"));
        }
        return;
    }
    const std::unique_ptr<TSvCloudStorage> storage = TCloudStorageFactory::CreateStorage(kind);
    EXPECT_EQ(storage->StorageType(), kind);
    EXPECT_EQ(storage->DisplayName(), QString::fromUtf8(GetParam().DisplayName));
    EXPECT_EQ(storage->AppFolderName, QStringLiteral("Sentrova Vault"));
    EXPECT_TRUE(storage->RootFolder()->IsFolder());
    EXPECT_EQ(storage->RootFolder()->GetFullPath(), QStringLiteral("/"));
}

// The rows tie the numbers 0 to 5 to their connectors, so reordering the kinds breaks the test. 6
// and -1 lie just outside both ends and must give "Unknown" and no connector.
INSTANTIATE_TEST_SUITE_P(Kinds, CloudFactory,
                         testing::Values(TFactoryCase{0, "Dropbox", true}, TFactoryCase{1, "Google Drive", true},
                                         TFactoryCase{2, "Microsoft OneDrive", true},
                                         TFactoryCase{3, "Microsoft OneDrive for Business", true},
                                         TFactoryCase{4, "Box", true}, TFactoryCase{5, "HiDrive", true},
                                         TFactoryCase{6, "Unknown", false}, TFactoryCase{-1, "Unknown", false}));

TEST(CloudTimes, ListingTimesAreReadAsUtc)
{
    const TDateTime time = ReadUtcTime(QStringLiteral("2024-05-06T07:08:09Z"));
    const QDateTime fields = ToQDateTime(time);
    EXPECT_EQ(fields.date(), QDate(2024, 5, 6));
    EXPECT_EQ(fields.time(), QTime(7, 8, 9));
    // 09:08:09 at two hours ahead of UTC is 07:08:09 UTC, the same moment as above.
    EXPECT_NEAR(ReadUtcTime(QStringLiteral("2024-05-06T09:08:09.000+02:00")), time, 1e-9);
    // Times are counted in days, so a quarter of a second is 0.25 / 86400, about 0.0000029. The
    // tolerance is far smaller, so a lost fraction would fail.
    EXPECT_NEAR(ReadUtcTime(QStringLiteral("2024-05-06T07:08:09.250Z")) - time, 0.25 / 86400, 1e-9);
    // A date that does not exist and text that is no time both give 0, not an exception, so 0 has
    // to be read as "no time".
    EXPECT_EQ(ReadUtcTime(QStringLiteral("2024-02-30T07:08:09Z")), 0);
    EXPECT_EQ(ReadUtcTime(QStringLiteral("not a time")), 0);
}

} // namespace
} // namespace sv
