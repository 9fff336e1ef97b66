/*
 * Checks what the export writers share: label and folder texts, the walk over the entries to
 * export, and the writing of the finished file. The text and walk tests build small trees in
 * memory with the helpers from ExportEntries.h. The file tests work in a temporary folder and look
 * at the mode, the contents and the neighbours of the target, because an export holds passwords in
 * plain text and must neither be readable by others nor leave partial copies.
 */
#include "exchange/core/writers/ExportTexts.h"

#include "tests/exchange/core/ExportEntries.h"
#include "tests/exchange/core/FileSizeLimit.h"
#include "tests/support/FileModes.h"
#include "tests/support/TempDir.h"

#include "core/common/Exceptions.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TColonCase
{
    const char* Label;
    const char* Result;
};

class AppendColonTest : public ::testing::TestWithParam<TColonCase>
{};

TEST_P(AppendColonTest, TrimsAndEndsWithOneColon)
{
    EXPECT_EQ(AppendColon(QString::fromUtf8(GetParam().Label)), QString::fromUtf8(GetParam().Result));
}

// Only a colon at the end counts, so a: b still gets one, while a label that already ends in a
// colon gets no second. A blank label stays empty rather than becoming a lone colon.
INSTANTIATE_TEST_SUITE_P(Labels, AppendColonTest,
                         ::testing::Values(TColonCase{"Password", "Password:"}, TColonCase{"  Type:  ", "Type:"},
                                           TColonCase{"   ", ""}, TColonCase{"", ""},
                                           TColonCase{"2FA Secret ", "2FA Secret:"}, TColonCase{"a: b", "a: b:"}));

TEST(FolderTextsTest, NameTheOwningFolderAndItsPathFromTheRoot)
{
    TInfo2Items root;
    TInfo2Items& web = test::AddExportFolder(root, QStringLiteral("Web"));
    TInfo2Items& mail = test::AddExportFolder(web, QStringLiteral("Mail"));
    // The root collection belongs to no folder and still has a caption, which also starts every
    // path.
    EXPECT_EQ(FolderCaptionText(root), "My Passwords");
    EXPECT_EQ(FolderPathText(root), "My Passwords");
    EXPECT_EQ(FolderCaptionText(mail), "Mail");
    EXPECT_EQ(FolderPathText(web), "My Passwords\\Web");
    EXPECT_EQ(FolderPathText(mail), "My Passwords\\Web\\Mail");
}

TEST(FolderTextsTest, ImportanceLevelsHaveTextsOnlyFromZeroToTwo)
{
    EXPECT_EQ(ImportanceLevelText(0), "High");
    EXPECT_EQ(ImportanceLevelText(1), "Medium");
    EXPECT_EQ(ImportanceLevelText(2), "Low");
    EXPECT_EQ(ImportanceLevelText(3), "");
    EXPECT_EQ(ImportanceLevelText(-1), "");
}

// The entry without a password is left out in both modes. Folders are not reported themselves;
// when descending, their entries come at the place of the folder, so inner stands between top and
// last.
TEST(ExportWalkTest, VisitsReadableEntriesAndFoldersOnlyWhenDescending)
{
    TInfo2Items root;
    test::AddExportEntry(root, QStringLiteral("top"), QStringLiteral("p1"));
    test::AddExportEntry(root, QStringLiteral("no password"), QString());
    TInfo2Items& web = test::AddExportFolder(root, QStringLiteral("Web"));
    test::AddExportEntry(web, QStringLiteral("inner"), QStringLiteral("p2"));
    test::AddExportEntry(root, QStringLiteral("last"), QStringLiteral("p3"));
    const auto titles = [&](bool descend) {
        QStringList seen;
        ForEachExportedEntry(root, descend, [&](const TInfo2Item& entry) { seen.append(entry.ID); });
        return seen;
    };
    EXPECT_EQ(titles(false), (QStringList{"top", "last"}));
    EXPECT_EQ(titles(true), (QStringList{"top", "inner", "last"}));
}

class ExportFileTest : public ::testing::Test
{
protected:
    QStringList FolderNames() const
    {
        // Hidden and system files are listed too, so a temporary file left beside the target
        // cannot go unnoticed.
        return QDir(m_dir.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    test::TempDir m_dir;
    // This initialiser uses m_dir, so m_dir has to stay declared above it.
    QString m_target = m_dir.File(QStringLiteral("export.csv"));
};

TEST_F(ExportFileTest, IsOwnerOnlyWhateverTheUmask)
{
    // With a umask of 0 the system takes no permission bits away, so the 0600 below can only come
    // from the writer.
    const test::UmaskGuard umask(0);
    WriteExportFile(m_target, "secret;values\r\n");
    EXPECT_EQ(test::ModeOf(m_target), 0600u);
    EXPECT_EQ(FolderNames(), QStringList{"export.csv"});
    // Replacing an existing, readable file makes it owner-only too.
    test::SetMode(m_target, 0644);
    WriteExportFile(m_target, "other\r\n");
    EXPECT_EQ(test::ModeOf(m_target), 0600u);
}

// The file size limit makes the write fail half way, as a full disk would.
TEST_F(ExportFileTest, AFailureHalfWayKeepsTheOldFileAndLeavesNothingBeside)
{
    const QByteArray old = "old contents\r\n";
    m_dir.Write(QStringLiteral("export.csv"), old);
    bool raised = false;
    {
        // The limit holds for the whole process, so it sits in a block of its own and is gone
        // before the results are read and reported.
        const test::TFileSizeLimit limit(4096);
        // Without a working limit the write would succeed and the test would say nothing about
        // failures.
        ASSERT_TRUE(limit.Active());
        try {
            // 64 KiB against a limit of 4096 bytes, so the write breaks off after it has begun.
            WriteExportFile(m_target, QByteArray(64 * 1024, 'x'));
        } catch (const Exception&) {
            raised = true;
        }
    }
    EXPECT_TRUE(raised);
    QFile file(m_target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(FolderNames(), QStringList{"export.csv"});
}

} // namespace
} // namespace sv
