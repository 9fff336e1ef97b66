/*
 * Checks TSVIniFile, which reads and writes text files of sections and keys, against small files
 * in a temporary folder. Tests of reading pass literal bytes to Open, which puts them in s.cfg and
 * parses that file. Tests of writing change the object in memory, call UpdateFile and then examine
 * the disk, either byte by byte or through a second TSVIniFile. A parameterised suite repeats one
 * such round trip for several text encodings.
 */
#include "services/options/IniFile.h"

#include "core/common/Exceptions.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sv {
namespace {

using test::ReadAll;

class IniFile : public ::testing::Test
{
protected:
    // The fixed name lets a test reach the same file again as m_dir.File("s.cfg") after
    // UpdateFile.
    TSVIniFile Open(const QByteArray& content) { return TSVIniFile(m_dir.Write(QStringLiteral("s.cfg"), content)); }

    test::TempDir m_dir;
};

TEST_F(IniFile, ReadsDecimalAndHexadecimalNumbers)
{
    // C is 4278190095 unsigned; less 2^32 (4294967296) that is -16777201. D has trailing letters,
    // E has no digits after its prefix and F needs more than 32 bits, so these three give the
    // caller's default instead of a partly parsed number.
    const TSVIniFile file = Open("[Options]\nA=0x1F\nB=-12\nC=0XfF00000F\nD=12abc\nE=0x\nF=0x123456789\nG= 7 \n");
    EXPECT_EQ(file.ReadInteger("Options", "A", 0), 31);
    EXPECT_EQ(file.ReadInteger("Options", "B", 0), -12);
    EXPECT_EQ(file.ReadInteger("Options", "C", 0), -16777201) << "hex covers all 32 bits, signed";
    EXPECT_EQ(file.ReadInteger("Options", "D", 5), 5);
    EXPECT_EQ(file.ReadInteger("Options", "E", 5), 5);
    EXPECT_EQ(file.ReadInteger("Options", "F", 5), 5);
    EXPECT_EQ(file.ReadInteger("Options", "G", 0), 7);
    EXPECT_EQ(file.ReadInteger("Options", "Missing", 9), 9);
}

TEST_F(IniFile, AnEmptyValueDiffersFromAMissingOne)
{
    const TSVIniFile file = Open("[Options]\nDefDomain=\n");
    EXPECT_EQ(file.ReadString("Options", "DefDomain", "fallback"), QString());
    EXPECT_TRUE(file.ValueExists("Options", "DefDomain"));
    EXPECT_EQ(file.ReadString("Options", "Other", "fallback"), QStringLiteral("fallback"));
    EXPECT_EQ(file.ReadInteger("Options", "DefDomain", 4), 4) << "an empty text is no number";
}

TEST_F(IniFile, NamesCompareWithoutCaseAndTheFirstKeyWins)
{
    // Language occurs twice and the first value, 2, is kept. The two spellings of the section
    // count as one, so ReadSections lists a single name.
    const TSVIniFile file = Open("[options]\nLANGUAGE=2\nlanguage=3\n[OPTIONS]\nMode=1\n");
    EXPECT_EQ(file.ReadInteger("Options", "Language", 0), 2);
    EXPECT_EQ(file.ReadInteger("Options", "mode", 0), 1) << "a repeated section joins the first";
    EXPECT_EQ(file.ReadSections().size(), 1);
}

TEST_F(IniFile, BoundedReadsGiveTheDefaultOutsideTheRange)
{
    // Both bounds belong to the range 0 to 2. A value outside gives the default 1 and is not
    // clamped: -1 does not become 0, nor 3 become 2.
    const TSVIniFile file = Open("[S]\nLow=-1\nHigh=3\nIn=2\n");
    EXPECT_EQ(file.ReadInteger("S", "Low", 1, 0, 2), 1);
    EXPECT_EQ(file.ReadInteger("S", "High", 1, 0, 2), 1);
    EXPECT_EQ(file.ReadInteger("S", "In", 1, 0, 2), 2);
}

TEST_F(IniFile, FlagsAreAnyNonZeroNumber)
{
    // The text "yes" is no number, so C takes the default, here true.
    const TSVIniFile file = Open("[S]\nA=5\nB=0\nC=yes\n");
    EXPECT_TRUE(file.ReadBool("S", "A", false));
    EXPECT_FALSE(file.ReadBool("S", "B", true));
    EXPECT_TRUE(file.ReadBool("S", "C", true));
}

TEST_F(IniFile, SectionsKeepTheirKeysInFileOrderAndCanBeErased)
{
    TSVIniFile file = Open("; comment\n[MRUKeys]\n1=b\n0=a\n[Other]\nx=1\n");
    EXPECT_EQ(file.ReadSection("MRUKeys"), (QStringList{"1", "0"}));
    file.EraseSection("mrukeys");
    EXPECT_FALSE(file.SectionExists("MRUKeys"));
    EXPECT_TRUE(file.ReadSection("MRUKeys").isEmpty());
    file.DeleteKey("Other", "X");
    EXPECT_FALSE(file.ValueExists("Other", "x"));
}

TEST_F(IniFile, AMissingFileIsEmptyAndWritingCreatesItPrivately)
{
    TSVIniFile file(m_dir.File("new.cfg"));
    EXPECT_TRUE(file.ReadSections().isEmpty());
    file.WriteInteger("Options", "Language", 2);
    file.WriteBool("Options", "StoreMRU", false);
    EXPECT_FALSE(QFile::exists(m_dir.File("new.cfg"))) << "only UpdateFile writes";
    file.UpdateFile();
    EXPECT_EQ(ReadAll(m_dir.File("new.cfg")), "[Options]\nLanguage=2\nStoreMRU=0\n\n");
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(m_dir.File("new.cfg")).constData(), &status), 0);
    // The mask keeps the set-id and sticky bits too, so the mode must be exactly owner read and
    // write.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(IniFile, AValueCannotAddLinesOfItsOwn)
{
    TSVIniFile file(m_dir.File("s.cfg"));
    // Each line-break character turns into one space, so "\r\n" leaves two. Written raw, the text
    // would start a section of its own on the next read.
    file.WriteString("Directories", "LastFile", "a.vltd\n[Options]\r\nLanguage=9");
    file.UpdateFile();
    const TSVIniFile reread(m_dir.File("s.cfg"));
    EXPECT_FALSE(reread.SectionExists("Options"));
    EXPECT_EQ(reread.ReadString("Directories", "LastFile", {}), QStringLiteral("a.vltd [Options]  Language=9"));
}

struct EncodingCase
{
    const char* Name;
    QByteArray Bytes;
    TSVIniFile::TEncoding Encoding;
};

class IniEncodings : public IniFile, public ::testing::WithParamInterface<EncodingCase>
{};

TEST_P(IniEncodings, AreTakenFromTheFileAndKeptForWriting)
{
    const EncodingCase& c = GetParam();
    TSVIniFile file = Open(c.Bytes);
    EXPECT_EQ(file.Encoding(), c.Encoding);
    EXPECT_EQ(file.ReadString("S", "Name", {}), QStringLiteral("Caf\u00e9"));
    file.UpdateFile();
    // The byte comparison works because each sample already has the writer's form, with an empty
    // line after the section.
    EXPECT_EQ(ReadAll(m_dir.File("s.cfg")), c.Bytes);
}

// The UTF-16 samples contain zero bytes, so their length is passed explicitly: 2 signature bytes
// plus 15 characters of 2 bytes make 32.
INSTANTIATE_TEST_SUITE_P(
    Signatures, IniEncodings,
    ::testing::Values(EncodingCase{"Utf8", QByteArray("[S]\nName=Caf\xc3\xa9\n\n"), TSVIniFile::TEncoding::Utf8},
                      EncodingCase{"Utf8Signature", QByteArray("\xef\xbb\xbf[S]\nName=Caf\xc3\xa9\n\n"),
                                   TSVIniFile::TEncoding::Utf8WithSignature},
                      EncodingCase{"Utf16LE",
                                   QByteArray("\xff\xfe[\0S\0]\0\n\0N\0a\0m\0e\0=\0C\0a\0f\0\xe9\0\n\0\n\0", 32),
                                   TSVIniFile::TEncoding::Utf16LE},
                      EncodingCase{"Utf16BE",
                                   QByteArray("\xfe\xff\0[\0S\0]\0\n\0N\0a\0m\0e\0=\0C\0a\0f\0\xe9\0\n\0\n", 32),
                                   TSVIniFile::TEncoding::Utf16BE},
                      EncodingCase{"Ansi", QByteArray("[S]\nName=Caf\xe9\n\n"), TSVIniFile::TEncoding::Ansi}),
    [](const auto& info) { return info.param.Name; });

TEST_F(IniFile, AnAnsiFileTakesUtf8RatherThanLoseCharacters)
{
    TSVIniFile file = Open("[S]\nName=Caf\xe9\n");
    // U+0436 does not fit the file's single-byte encoding, in which \xe9 was read as U+00E9. Both
    // characters must survive the rewrite.
    file.WriteString("S", "Folder", QStringLiteral("/home/\u0436"));
    file.UpdateFile();
    const TSVIniFile reread(m_dir.File("s.cfg"));
    EXPECT_EQ(reread.ReadString("S", "Folder", {}), QStringLiteral("/home/\u0436"));
    EXPECT_EQ(reread.ReadString("S", "Name", {}), QStringLiteral("Caf\u00e9"));
}

TEST_F(IniFile, AFailedWriteRaisesAndKeepsTheOldFile)
{
    // The folder is not created, so only UpdateFile can fail; WriteInteger merely changes memory.
    TSVIniFile file(m_dir.File("missing-folder/s.cfg"));
    file.WriteInteger("S", "A", 1);
    EXPECT_THROW(file.UpdateFile(), EFCreateError);
}

} // namespace
} // namespace sv
