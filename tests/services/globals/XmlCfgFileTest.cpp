/*
 * Tests a settings file that stores sections and keys as XML elements. TXMLCfgFile loads the file
 * when it is constructed and saves changes when it is destroyed. Tests that need the saved form
 * therefore write inside an inner block, let the object go, and then open the file again with a
 * second object. Values can also be read back from the same object before any save.
 */
#include "services/globals/XmlCfgFile.h"

#include "tests/support/TempDir.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace sv {
namespace {

class XmlCfgFileTest : public ::testing::Test
{
protected:
    // German uses a decimal comma, so a number written with the user's locale would show up as
    // "2,5". The default locale belongs to the whole process, which is why TearDown sets it back
    // to C.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Gives an empty array if the file cannot be opened, so a missing file fails the checks on its
    // content.
    QByteArray Stored() const
    {
        QFile file(m_fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Must stay above m_fileName, whose initialiser uses it; members are set up in the order they
    // are declared.
    test::TempDir m_dir;
    QString m_fileName = m_dir.File(QStringLiteral("mode.cfg"));
};

TEST_F(XmlCfgFileTest, NamesDifferingOnlyInOtherCharactersShareOneElement)
{
    {
        // Lives only in this block, because the file is on disk only after the object is gone.
        TXMLCfgFile cfg(m_fileName);
        cfg.WriteString(QStringLiteral("Virtual Keyboard"), QStringLiteral("Last Layout"), QStringLiteral("de"));
    }
    EXPECT_TRUE(Stored().contains("<Virtual_Keyboard>"));
    EXPECT_TRUE(Stored().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    TXMLCfgFile cfg(m_fileName);
    // Section and key are both spelled differently from the write: "_" for the blank in one, "-"
    // for the blank in the other. Both must still reach the same elements.
    EXPECT_EQ(cfg.ReadString(QStringLiteral("Virtual_Keyboard"), QStringLiteral("Last-Layout"), QString()),
              QStringLiteral("de"));
}

TEST_F(XmlCfgFileTest, ValuesKeepTheirFormsAcrossASave)
{
    const double when = 45000.5; // 14 March 2023, 12:00
    {
        TXMLCfgFile cfg(m_fileName);
        cfg.WriteInteger(QStringLiteral("S"), QStringLiteral("Int"), -42);
        cfg.WriteBool(QStringLiteral("S"), QStringLiteral("Flag"), true);
        cfg.WriteFloat(QStringLiteral("S"), QStringLiteral("Float"), 2.5);
        cfg.WriteDateTime(QStringLiteral("S"), QStringLiteral("When"), when);
        // The markup characters must be escaped on saving and restored on loading, and the umlaut
        // must survive the UTF-8 file.
        cfg.WriteString(QStringLiteral("S"), QStringLiteral("Text"), QStringLiteral("a <b> & \u00e4"));
    }
    // Floats use "." even where the user's decimal separator is ",".
    EXPECT_TRUE(Stored().contains("<Float>2.5</Float>"));
    TXMLCfgFile cfg(m_fileName);
    EXPECT_EQ(cfg.ReadInteger(QStringLiteral("S"), QStringLiteral("Int"), 0), -42);
    EXPECT_TRUE(cfg.ReadBool(QStringLiteral("S"), QStringLiteral("Flag"), false));
    EXPECT_DOUBLE_EQ(cfg.ReadFloat(QStringLiteral("S"), QStringLiteral("Float"), 0), 2.5);
    EXPECT_DOUBLE_EQ(cfg.ReadDateTime(QStringLiteral("S"), QStringLiteral("When"), 0), when);
    EXPECT_EQ(cfg.ReadString(QStringLiteral("S"), QStringLiteral("Text"), QString()), QStringLiteral("a <b> & \u00e4"));
}

// In the numeric cases the default is the opposite of the expected value, so a reader that merely
// fell back to the default would fail.
struct BoolCase
{
    const char* stored;
    bool defaultValue;
    bool expected;
};

// The fixture is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class XmlCfgFileBools : public XmlCfgFileTest, public ::testing::WithParamInterface<BoolCase>
{};

// 256 is 0x100 and its low byte is 0, so it reads as false; 257 is 0x101 with the low byte 1, so
// it reads as true. "yes" is no number and gives the default.
TEST_P(XmlCfgFileBools, LookAtTheLowestEightBits)
{
    TXMLCfgFile cfg(m_fileName);
    cfg.WriteString(QStringLiteral("S"), QStringLiteral("B"), QString::fromLatin1(GetParam().stored));
    EXPECT_EQ(cfg.ReadBool(QStringLiteral("S"), QStringLiteral("B"), GetParam().defaultValue), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Stored, XmlCfgFileBools,
                         ::testing::Values(BoolCase{"256", true, false}, BoolCase{"257", false, true},
                                           BoolCase{"1", false, true}, BoolCase{"0", true, false},
                                           BoolCase{"yes", true, true}, BoolCase{"yes", false, false}));

TEST_F(XmlCfgFileTest, MissingOrUnreadableValuesGiveTheDefault)
{
    TXMLCfgFile cfg(m_fileName);
    // Exists but is not a number or a date, so the typed reads must fall back just as they do for
    // a missing key.
    cfg.WriteString(QStringLiteral("S"), QStringLiteral("Bad"), QStringLiteral("x1"));
    EXPECT_EQ(cfg.ReadString(QStringLiteral("Nope"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(cfg.ReadInteger(QStringLiteral("S"), QStringLiteral("Bad"), 7), 7);
    EXPECT_DOUBLE_EQ(cfg.ReadFloat(QStringLiteral("S"), QStringLiteral("Bad"), 1.25), 1.25);
    EXPECT_DOUBLE_EQ(cfg.ReadDateTime(QStringLiteral("S"), QStringLiteral("Bad"), 3.0), 3.0);
}

TEST_F(XmlCfgFileTest, AFileThatIsNoXmlIsReplacedOnTheNextSave)
{
    QFile file(m_fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is <not xml");
    // Closed here so that the text is on disk before TXMLCfgFile loads it.
    file.close();

    {
        TXMLCfgFile cfg(m_fileName);
        // A file that cannot be parsed acts like an empty one: the read gives its default and
        // writing still works.
        EXPECT_EQ(cfg.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
        cfg.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 5);
    }
    TXMLCfgFile cfg(m_fileName);
    EXPECT_EQ(cfg.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 5);
}

TEST_F(XmlCfgFileTest, AnUnchangedFileIsNotWritten)
{
    {
        // Opened and destroyed without a write, so there is no change to save and no file may
        // appear.
        TXMLCfgFile cfg(m_fileName);
    }
    EXPECT_FALSE(QFile::exists(m_fileName));
}

TEST_F(XmlCfgFileTest, DeleteKeyAndClearRemoveWhatTheyName)
{
    TXMLCfgFile cfg(m_fileName);
    cfg.WriteInteger(QStringLiteral("A"), QStringLiteral("One"), 1);
    cfg.WriteInteger(QStringLiteral("A"), QStringLiteral("Two"), 2);
    cfg.WriteInteger(QStringLiteral("B"), QStringLiteral("Three"), 3);
    cfg.DeleteKey(QStringLiteral("A"), QStringLiteral("One"));
    // The section does not exist, so this must do nothing.
    cfg.DeleteKey(QStringLiteral("Missing"), QStringLiteral("One"));
    EXPECT_EQ(cfg.ReadInteger(QStringLiteral("A"), QStringLiteral("One"), 0), 0);
    EXPECT_EQ(cfg.ReadInteger(QStringLiteral("A"), QStringLiteral("Two"), 0), 2);
    cfg.Clear();
    EXPECT_EQ(cfg.ReadInteger(QStringLiteral("B"), QStringLiteral("Three"), 0), 0);
}

TEST_F(XmlCfgFileTest, WritesThatWouldSpoilTheFileAreDropped)
{
    {
        TXMLCfgFile cfg(m_fileName);
        cfg.WriteInteger(QStringLiteral("S"), QStringLiteral("Kept"), 1);
        // An XML name cannot begin with a digit, so this section could not be written as an
        // element.
        cfg.WriteString(QStringLiteral("1st"), QStringLiteral("K"), QStringLiteral("v"));
        // XML 1.0 does not allow the character U+0001, not even escaped. Saved as it is, it would
        // make the file unreadable, and the next load would lose "Kept" as well.
        cfg.WriteString(QStringLiteral("S"), QStringLiteral("Ctl"), QStringLiteral("a\x01"));
    }
    TXMLCfgFile cfg(m_fileName);
    EXPECT_EQ(cfg.ReadInteger(QStringLiteral("S"), QStringLiteral("Kept"), 0), 1);
    EXPECT_EQ(cfg.ReadString(QStringLiteral("S"), QStringLiteral("Ctl"), QStringLiteral("none")),
              QStringLiteral("none"));
}

} // namespace
} // namespace sv
