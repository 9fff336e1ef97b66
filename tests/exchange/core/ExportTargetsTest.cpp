/*
 * Checks the small rules by which an export gets its target path and format. They cover the
 * proposed path for a database, the change of extension when the format changes, the folder for a
 * bare file name, the fallback for a stored format number and the list of recent targets. The
 * functions work on the strings and numbers passed in, so the tests need no files or folders on
 * disk.
 */
#include "exchange/core/wizard/ExportTargets.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace sv {
namespace {

TEST(ExportTargetsTest, TheDefaultTargetIsTheDatabaseNameWithExportInTheDatabasesFolder)
{
    EXPECT_EQ(DefaultExportTarget(u"/home/anna/Databases"_s, u"/elsewhere/home.vlte"_s, efCsv),
              u"/home/anna/Databases/home_export.csv"_s);
    // Only the last extension is cut, so my.base.vltd keeps my.base. The folder of the database
    // file plays no part, and a slash at the end of the given folder is not doubled.
    EXPECT_EQ(DefaultExportTarget(u"/data/"_s, u"/x/my.base.vltd"_s, efXml), u"/data/my.base_export.xml"_s);
}

struct TExtensionCase
{
    const char* Target;
    int Format;
    const char* Result;
};

class ExportExtensionTest : public ::testing::TestWithParam<TExtensionCase>
{};

TEST_P(ExportExtensionTest, ReplacesTheExtensionByTheFormats)
{
    EXPECT_EQ(WithExportExtension(QString::fromUtf8(GetParam().Target), GetParam().Format),
              QString::fromUtf8(GetParam().Result));
}

// Only a dot inside the file name starts an extension: the one in /a.b/list belongs to the folder,
// and the leading one in .hidden to the name itself. An empty target stays empty instead of
// becoming a bare extension, and the format number 9 gets the XML extension.
INSTANTIATE_TEST_SUITE_P(Targets, ExportExtensionTest,
                         ::testing::Values(TExtensionCase{"/a/list.xml", efHtml, "/a/list.html"},
                                           TExtensionCase{"/a/list.csv", efContainer, "/a/list.vlte"},
                                           TExtensionCase{"/a/list", efText, "/a/list.txt"},
                                           TExtensionCase{"/a.b/list", efCsv, "/a.b/list.csv"},
                                           TExtensionCase{"/a/list.tar.gz", efXml, "/a/list.tar.xml"},
                                           TExtensionCase{"/a/.hidden", efCsv, "/a/.hidden.csv"},
                                           TExtensionCase{"", efCsv, ""}, TExtensionCase{"list.txt", 9, "list.xml"}));

TEST(ExportTargetsTest, ABareNameGoesToTheDatabasesFolder)
{
    EXPECT_EQ(ExportTargetPath(u"list.csv"_s, u"/home/anna/Databases"_s), u"/home/anna/Databases/list.csv"_s);
    EXPECT_EQ(ExportTargetPath(u"/tmp/list.csv"_s, u"/home/anna/Databases"_s), u"/tmp/list.csv"_s);
    // Any slash in the target keeps it as it is, so a relative path with a folder is not moved
    // either.
    EXPECT_EQ(ExportTargetPath(u"sub/list.csv"_s, u"/home/anna/Databases"_s), u"sub/list.csv"_s);
}

TEST(ExportTargetsTest, AStoredFormatThatCannotApplyGivesTheFirst)
{
    // 4 is the highest number accepted; 5 and -1 both fall back to efXml.
    EXPECT_EQ(ExportFormatOrFirst(4), efContainer);
    EXPECT_EQ(ExportFormatOrFirst(5), efXml);
    EXPECT_EQ(ExportFormatOrFirst(-1), efXml);
}

TEST(ExportTargetsTest, RecentTargetsDropBlanksKeepTenAndPutTheNewestFirst)
{
    EXPECT_EQ(ReadRecentTargets({u"/a"_s, u"  "_s, QString(), u"/b"_s}), (QStringList{u"/a"_s, u"/b"_s}));
    QStringList recent;
    // Each push puts its target in front, so the list ends as /t10 down to /t1 and is exactly
    // full.
    for (int k = 1; k <= 10; ++k)
        recent = PushRecentTarget(recent, u"/t%1"_s.arg(k));
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.front(), u"/t10"_s);
    recent = PushRecentTarget(recent, u"/t11"_s);
    EXPECT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.front(), u"/t11"_s);
    EXPECT_FALSE(recent.contains(u"/t1"_s)) << "the oldest goes";
    // /t5 is already in the list, so it moves to the front. The size stays at ten and no other
    // target is pushed out.
    recent = PushRecentTarget(recent, u"/t5"_s);
    EXPECT_EQ(recent.front(), u"/t5"_s);
    EXPECT_EQ(recent.count(u"/t5"_s), 1);
    EXPECT_EQ(recent.size(), 10);
}

} // namespace
} // namespace sv
