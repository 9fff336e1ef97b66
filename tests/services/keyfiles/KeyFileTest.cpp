/*
 * Checks reading and writing of key files in a temporary folder, with message boxes recorded
 * instead of shown. A key file holds exactly 64 hexadecimal digits for a 32-byte key; the writer
 * produces upper case, while the reader takes both cases. A failed read or write has to return no
 * success and leave exactly one message.
 */
#include "services/keyfiles/KeyFile.h"

#include "tests/services/support/RecordingMessageBoxes.h"

#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace sv {
namespace {

// Digits and letters both occur, so case matters: 00 to 19 give 26 bytes and AA to FF six more, 32
// bytes in 64 characters.
const QByteArray kUpper = "000102030405060708090A0B0C0D0E0F10111213141516171819AABBCCDDEEFF";

class KeyFileTest : public ::testing::Test
{
protected:
    TKey256 Expected() const
    {
        const QByteArray bytes = QByteArray::fromHex(kUpper);
        return TKey256(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), 32));
    }

    test::TempDir m_dir;
    test::TRecordingMessageBoxes m_boxes;
    // Bound to the recorder's own list, so m_boxes must stay declared before it; later messages
    // show up here without another call.
    const std::vector<test::TShownMessage>& m_shown = m_boxes.Shown();
};

TEST_F(KeyFileTest, ReadsUpperAndLowerCaseDigits)
{
    const auto upper = ReadKeyFile(m_dir.Write(QStringLiteral("u.svk"), kUpper));
    const auto lower = ReadKeyFile(m_dir.Write(QStringLiteral("l.svk"), kUpper.toLower()));
    ASSERT_TRUE(upper && lower);
    EXPECT_TRUE(*upper == Expected());
    EXPECT_TRUE(*lower == Expected());
    EXPECT_TRUE(m_shown.empty());
}

struct BadKeyFile
{
    const char* name;
    QByteArray content;
};

class BadKeyFiles : public KeyFileTest, public ::testing::WithParamInterface<BadKeyFile>
{};

TEST_P(BadKeyFiles, AreRefusedAsInvalidData)
{
    const QString file = m_dir.Write(QStringLiteral("k.svk"), GetParam().content);
    EXPECT_FALSE(ReadKeyFile(file).has_value());
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].Type, mtWarning);
    EXPECT_EQ(m_shown[0].Text,
              QStringLiteral("Cannot load the key file \"%1\".\nError: The data is invalid.").arg(file));
}

// The seventeenth pair starts at offset 32 and is 10 in kUpper. Swapping two characters for two
// keeps the length at 64, so a refusal can only come from the characters.
QByteArray WithPair17(const char* pair)
{
    QByteArray content = kUpper;
    content.replace(32, 2, pair);
    return content;
}

// CrLf and Lf are 66 and 65 bytes long, Short is 63. Blank and Sign put a space or a plus before
// the 1, which lenient number parsers such as strtol accept.
INSTANTIATE_TEST_SUITE_P(Files, BadKeyFiles,
                         ::testing::Values(BadKeyFile{"CrLf", kUpper + "\r\n"}, BadKeyFile{"Lf", kUpper + "\n"},
                                           BadKeyFile{"Short", kUpper.left(63)}, BadKeyFile{"Empty", QByteArray()},
                                           BadKeyFile{"G1", WithPair17("G1")}, BadKeyFile{"Blank", WithPair17(" 1")},
                                           BadKeyFile{"Sign", WithPair17("+1")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyFileTest, AMissingFileSaysSo)
{
    const QString file = m_dir.File(QStringLiteral("none.svk"));
    EXPECT_FALSE(ReadKeyFile(file).has_value());
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_TRUE(m_shown[0].Text.endsWith(QStringLiteral("Error: The system cannot find the file specified.")));
}

TEST_F(KeyFileTest, WritesUpperCaseDigitsForTheOwnerOnly)
{
    const QString file = m_dir.File(QStringLiteral("new.svk"));
    ASSERT_TRUE(WriteKeyFile(Expected(), file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), kUpper);
    struct stat status
    {};
    // Masking with 07777 drops the file type but keeps the set-id and sticky bits, so any bit
    // beyond owner read and write fails.
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(KeyFileTest, AZeroKeyRoundTrips)
{
    const QString file = m_dir.File(QStringLiteral("zero.svk"));
    ASSERT_TRUE(WriteKeyFile(TKey256(), file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The raw text is compared before reading back, because a round trip alone would also pass if
    // writer and reader shared a mistake.
    EXPECT_EQ(written.readAll(), QByteArray(64, '0'));
    const auto key = ReadKeyFile(file);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(key->IsZero());
}

TEST_F(KeyFileTest, AReadOnlyFileIsNotOverwritten)
{
    const QString file = m_dir.Write(QStringLiteral("ro.svk"), QByteArray(64, '1'));
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    EXPECT_FALSE(WriteKeyFile(Expected(), file));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].Text, QStringLiteral("Cannot save the key file \"%1\".\nError: Access is denied.").arg(file));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(64, '1'));
}

TEST_F(KeyFileTest, AFailedWriteLeavesNoFile)
{
    const QString file = m_dir.File(QStringLiteral("missing-folder/k.svk"));
    EXPECT_FALSE(WriteKeyFile(Expected(), file));
    EXPECT_EQ(m_shown.size(), 1u);
    EXPECT_FALSE(QFile::exists(file));
    // The parent folder must hold no file either, such as a temporary one left behind by the
    // failed write.
    EXPECT_TRUE(QDir(m_dir.Path()).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace sv
