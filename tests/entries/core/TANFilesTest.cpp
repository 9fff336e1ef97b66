/*
 * Checks export and import of TAN lists as CSV, XML and plain text, plus the helpers for amounts,
 * comma text and file names. Most tests fill a TTANItems, turn it into bytes with WriteTANList and
 * compare these or read them back with ReadTANList, which returns how many TANs it added. Reading
 * adds to the list it is given and skips values already there, so test values have to differ.
 * TANFiles tests run once per locale, because dates and amounts depend on it. The refusals differ
 * in what they leave behind: some add nothing, others keep the TANs read before the error.
 */
#include "entries/core/TANFiles.h"

#include "core/common/DateTimes.h"
#include "core/model/TANItems.h"
#include "services/texts/DateTexts.h"
#include "tests/support/FileModes.h"
#include "tests/support/TempDir.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <vector>

namespace sv {
namespace {

// The text with the locale's decimal separator in place of every "#".
QString Local(const char* text)
{
    // Uses the default locale that SetUp sets, so it belongs inside a running test: "12#5" gives
    // "12.5" or "12,5".
    return QString::fromUtf8(text).replace(u'#', QLocale().decimalPoint());
}

// Adds a TAN and returns the list's own item, so that the caller can set date, amount and the rest
// on it. The number is a text and need not be numeric.
TTANItem& AddTAN(TTANItems& tans, const char* number, const char* value)
{
    TTANItem& tan = *tans.AddUnnumbered();
    tan.SNumber = QString::fromUtf8(number);
    tan.SetValue(QString::fromUtf8(value));
    return tan;
}

// WriteTANList takes pointers to items, not a list. They point into tans, which must outlive them
// and stay unchanged meanwhile.
std::vector<const TTANItem*> All(const TTANItems& tans)
{
    std::vector<const TTANItem*> all;
    for (const TTANItem& tan : tans)
        all.push_back(&tan);
    return all;
}

QStringList Values(const TTANItems& tans)
{
    QStringList values;
    for (const TTANItem& tan : tans)
        values << tan.GetValue();
    return values;
}

QStringList Numbers(const TTANItems& tans)
{
    QStringList numbers;
    for (const TTANItem& tan : tans)
        numbers << tan.SNumber;
    return numbers;
}

// The user's formats decide dates and amounts: every test runs under a locale of each decimal separator.
class TANFiles : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // The C library looks here for the generated locales, so this must come before setlocale.
        setenv("LOCPATH", SV_TEST_LOCALE_DIR, 1);
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam() << " was not generated";
        // Qt keeps its own default locale apart from the C library's, so both are set. The part
        // from the dot on is cut: "de_DE.UTF-8" becomes "de_DE".
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()).section(u'.', 0, 0)));
    }
    void TearDown() override
    {
        // Both settings are process-wide and would otherwise carry over into tests that run later.
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }

    // Three TANs, one used, with every property set.
    static void FillThree(TTANItems& tans)
    {
        // Amounts count ten-thousandths: 125000 is 12.5 and 3 is 0.0003. The values are chosen to
        // be awkward: a comment with a line break, a value with a blank, and one with a quote and
        // a comma.
        TTANItem& first = AddTAN(tans, "1", "111111");
        first.Amount = 125000; // 12.5
        first.CCode = QStringLiteral("C-1");
        first.Comment = QStringLiteral("rent\r\nMarch");
        TTANItem& second = AddTAN(tans, "2", "two words");
        second.Used = FromQDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        second.Amount = 3;
        second.CCode = QStringLiteral("X");
        TTANItem& third = AddTAN(tans, "7", "qu\"ote,d");
        third.Amount = -999990000; // -99999
    }

    // CSV comments lose their line breaks; the XML reader gives each one as LF, as XML parsers must.
    static void ExpectSameTANs(const TTANItems& read, const TTANItems& written, QLatin1StringView lineBreak)
    {
        // Stops this helper before the loop would index past the shorter list; the calling test
        // goes on.
        ASSERT_EQ(read.Count(), written.Count());
        for (qsizetype i = 0; i < read.Count(); ++i) {
            const TTANItem& a = *read[i];
            const TTANItem& b = *written[i];
            EXPECT_EQ(a.SNumber, b.SNumber) << i;
            EXPECT_EQ(a.GetValue(), b.GetValue()) << i;
            // A Used below 1 means not used, so for such a TAN any value below 1 counts as equal.
            if (b.Used < 1)
                EXPECT_LT(a.Used, 1) << i;
            else
                EXPECT_EQ(CompareTimes(a.Used, b.Used), 0) << i;
            EXPECT_EQ(a.Amount, b.Amount) << i;
            EXPECT_EQ(a.CCode, b.CCode) << i;
            // replace() changes the string it is called on, so it works on a copy of the written
            // comment.
            EXPECT_EQ(a.Comment, QString(b.Comment).replace(QLatin1StringView("\r\n"), lineBreak)) << i;
        }
    }
};

// One locale with a decimal point and one with a comma, which is also the CSV separator.
INSTANTIATE_TEST_SUITE_P(Locales, TANFiles, ::testing::Values("en_US.UTF-8", "de_DE.UTF-8"));

TEST_P(TANFiles, CsvExportImportsAgainWithCommentsOnOneLine)
{
    TTANItems written;
    FillThree(written);
    TTANItems read;
    EXPECT_EQ(ReadTANList(WriteTANList(All(written), TTANFileFormat::Csv), TTANFileFormat::Csv, read), 3);
    // Amounts below a hundredth survive the CSV form, which writes the shortest exact number.
    ExpectSameTANs(read, written, QLatin1StringView(" "));
}

TEST_P(TANFiles, XmlExportImportsAgainKeepingComments)
{
    TTANItems written;
    FillThree(written);
    // XML writes two decimals, so the 0.0003 of FillThree would not come back. 30000 is 3.00 and
    // does.
    written[1]->Amount = 30000;
    TTANItems read;
    EXPECT_EQ(ReadTANList(WriteTANList(All(written), TTANFileFormat::Xml), TTANFileFormat::Xml, read), 3);
    ExpectSameTANs(read, written, QLatin1StringView("\n"));
}

TEST_P(TANFiles, TextExportHoldsTheValuesAlone)
{
    TTANItems written;
    FillThree(written);
    // Text has one value per line and no quoting, not even for the value with a quote and a comma.
    EXPECT_EQ(WriteTANList(All(written), TTANFileFormat::Text), QByteArray("111111\r\ntwo words\r\nqu\"ote,d\r\n"));
}

TEST_P(TANFiles, CsvLinesQuoteWhatNeedsIt)
{
    TTANItems tans;
    FillThree(tans);
    // A decimal comma makes the amount a quoted value.
    const auto amount = [](const char* text) {
        // 12.5 stays bare under a decimal point, but "12,5" would split into two fields and needs
        // quotes.
        const QString local = Local(text);
        return local.contains(u',') ? u'"' + local + u'"' : local;
    };
    // The fields are number, value, use date, amount, comment and code. The line break in the
    // comment has become one blank, and that blank is what calls for the quotes. An unused TAN
    // leaves the date empty, and a quote inside a value is doubled.
    const QString expected = QStringLiteral("1,111111,,") + amount("12#5") + QStringLiteral(",\"rent March\",C-1\r\n") +
                             QStringLiteral("2,\"two words\",\"") + DateTimeToStr(tans[1]->Used) +
                             QStringLiteral("\",") + amount("0#0003") + QStringLiteral(",,X\r\n") +
                             QStringLiteral("7,\"qu\"\"ote,d\",,-99999,,\r\n");
    EXPECT_EQ(QString::fromUtf8(WriteTANList(All(tans), TTANFileFormat::Csv)), expected);
}

TEST_P(TANFiles, XmlHoldsItsLinesInOrder)
{
    TTANItems tans;
    // The blanks around number and value are there to show that the XML export trims them.
    TTANItem& tan = AddTAN(tans, " 3 ", " <a&b> ");
    tan.Used = FromQDateTime(QDateTime(QDate(2024, 12, 31), QTime(8, 5, 0)));
    tan.Amount = 1234567; // 123.4567
    tan.Comment = QStringLiteral("it's");
    TTANItem& other = AddTAN(tans, "4", "v");
    other.Amount = 123456789000; // 12345678.9
    // Amounts are rounded to two decimals and padded to eight characters: 123.4567 becomes two
    // blanks and 123.46, while the eleven characters of 12345678.90 stay whole. The date has a
    // fixed form, named in FMT, but the decimal separator is the locale's. A TAN without a use
    // date has no USED line, whereas an empty comment or code keeps its element.
    const QString expected = Local("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TANLIST>\r\n"
                                   "<TAN>\r\n<NUMBER>3</NUMBER>\r\n<VALUE>&lt;a&amp;b&gt;</VALUE>\r\n"
                                   "<USED FMT=\"dd.mm.yyyy hh:mm:ss\">31.12.2024 08:05:00</USED>\r\n"
                                   "<AMOUNT>  123#46</AMOUNT>\r\n<COMMENT>it&apos;s</COMMENT>\r\n"
                                   "<CCODE></CCODE>\r\n</TAN>\r\n"
                                   "<TAN>\r\n<NUMBER>4</NUMBER>\r\n<VALUE>v</VALUE>\r\n"
                                   "<AMOUNT>12345678#90</AMOUNT>\r\n<COMMENT></COMMENT>\r\n"
                                   "<CCODE></CCODE>\r\n</TAN>\r\n</TANLIST>\r\n");
    EXPECT_EQ(QString::fromUtf8(WriteTANList(All(tans), TTANFileFormat::Xml)), expected);
}

TEST_P(TANFiles, ValuesThatLookLikeFormulasAreWrittenAsTheyStand)
{
    TTANItems tans;
    AddTAN(tans, "=1", "+2");
    AddTAN(tans, "@3", "-4");
    // A leading =, +, - or @ gets neither quotes nor a prefix. The amount, which was not set, is
    // written as 0.
    EXPECT_EQ(WriteTANList(All(tans), TTANFileFormat::Csv), QByteArray("=1,+2,,0,,\r\n@3,-4,,0,,\r\n"));
}

TEST_P(TANFiles, ATANUsedAtDayOneIsExportedWithoutADate)
{
    TTANItems tans;
    // Exactly 1 is the edge: both writers still treat it as no date.
    AddTAN(tans, "1", "v").Used = 1;
    EXPECT_TRUE(QString::fromUtf8(WriteTANList(All(tans), TTANFileFormat::Csv)).startsWith(u"1,v,,0,"));
    EXPECT_FALSE(WriteTANList(All(tans), TTANFileFormat::Xml).contains("<USED"));
}

TEST_P(TANFiles, ExportIsPrivateAndReplacesTheFile)
{
    test::TempDir dir;
    const QString path = dir.Write(QStringLiteral("list.csv"), "old");
    // The old file is readable by others, so the 0600 below proves that its mode is not taken over
    // by the new one.
    test::SetMode(path, 0644);
    TTANItems tans;
    AddTAN(tans, "1", "v");
    ExportTANs(path, All(tans), TTANFileFormat::Text);
    EXPECT_EQ(test::ModeOf(path), 0600u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("v\r\n"));
}

TEST_P(TANFiles, CsvNumbersComeFromTheLineOrFollowTheList)
{
    TTANItems tans;
    AddTAN(tans, "9", "existing");
    // A line with one field is a value without a number. It gets one more than the highest number
    // in the list, so 10 after 9, and not 6 after the 5 added last.
    EXPECT_EQ(ReadTANList("5,abc\r\nxyz\r\n", TTANFileFormat::Csv, tans), 2);
    EXPECT_EQ(Numbers(tans), QStringList({"9", "5", "10"}));
    EXPECT_EQ(Values(tans), QStringList({"existing", "abc", "xyz"}));
}

TEST_P(TANFiles, CsvUnquotedCommentOfTwoWordsGivesCommentAndCode)
{
    TTANItems tans;
    // Outside quotes a blank separates fields as a comma does, so "words" moves on into the code.
    // That is why the export quotes comments with blanks.
    ReadTANList("1,v,,,two words", TTANFileFormat::Csv, tans);
    ASSERT_EQ(tans.Count(), 1);
    EXPECT_EQ(tans[0]->Comment, QStringLiteral("two"));
    EXPECT_EQ(tans[0]->CCode, QStringLiteral("words"));
}

TEST_P(TANFiles, CsvUnreadableDatesAndAmountsBecomeZero)
{
    TTANItems tans;
    // A date or amount that can't be read does not cost the TAN: it is added with 0 in that field.
    // The XML import stops at such a record instead.
    ReadTANList("1,v,someday,lots", TTANFileFormat::Csv, tans);
    ASSERT_EQ(tans.Count(), 1);
    EXPECT_EQ(tans[0]->Used, 0);
    EXPECT_EQ(tans[0]->Amount, 0);
}

TEST_P(TANFiles, AnImportAddsNoValueTwiceIgnoringCase)
{
    const QByteArray file("1,abc\r\n2,Def\r\n3,ABC\r\n");
    TTANItems tans;
    // "ABC" repeats "abc" within the same file, so two of three are added and the first spelling
    // stays. The later imports find each value in the list already, whatever the format or case.
    EXPECT_EQ(ReadTANList(file, TTANFileFormat::Csv, tans), 2);
    EXPECT_EQ(ReadTANList(file, TTANFileFormat::Csv, tans), 0);
    EXPECT_EQ(ReadTANList("DEF\r\nabc\r\n", TTANFileFormat::Text, tans), 0);
    EXPECT_EQ(Values(tans), QStringList({"abc", "Def"}));
}

TEST_P(TANFiles, TextNumbersCountSkippedLines)
{
    TTANItems tans;
    // The number is the line's position in the file. The empty second line adds nothing but still
    // counts, so "third" gets 3; the blanks around it are trimmed.
    ReadTANList("first\r\n\r\n  third  \r\n", TTANFileFormat::Text, tans);
    EXPECT_EQ(Numbers(tans), QStringList({"1", "3"}));
    EXPECT_EQ(Values(tans), QStringList({"first", "third"}));
}

TEST_P(TANFiles, ThousandLinesAreAcceptedAndOneMoreRefusedBeforeAnyIsAdded)
{
    QByteArray file;
    // Each line has a different value, v0 to v999, as repeated ones would be skipped and lower the
    // count.
    for (int i = 0; i < 1000; ++i)
        file += "v" + QByteArray::number(i) + "\r\n";
    TTANItems tans;
    for (TTANFileFormat format : {TTANFileFormat::Text, TTANFileFormat::Csv}) {
        TTANItems accepted;
        EXPECT_EQ(ReadTANList(file, format, accepted), 1000);
        TTANItems unterminated;
        // Without its last CR LF the file still has 1000 lines, so a final line end does not open
        // another one.
        EXPECT_EQ(ReadTANList(file.chopped(2), format, unterminated), 1000);
        try {
            ReadTANList(file + "last", format, tans);
            ADD_FAILURE() << "1001 lines were read";
        } catch (const ETANImportError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("List too long"));
        }
        EXPECT_EQ(tans.Count(), 0);
    }
}

TEST_P(TANFiles, LongLinesAreSkippedInCsvAndStopATextImport)
{
    // 100 characters are the longest line accepted; 101 are one too many.
    const QByteArray longest(100, 'a');
    const QByteArray tooLong(101, 'b');
    TTANItems csv;
    // CSV passes over the long line and goes on, so the first and the last line are added.
    EXPECT_EQ(ReadTANList("1,x\r\n" + tooLong + "\r\n" + longest, TTANFileFormat::Csv, csv), 2);
    TTANItems text;
    try {
        ReadTANList("x\r\n" + longest + "\r\n" + tooLong + "\r\ny\r\n", TTANFileFormat::Text, text);
        ADD_FAILURE() << "the long line was read";
    } catch (const ETANImportError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Line too long\nLine 3"));
    }
    // The text import adds as it reads and takes nothing back: the two lines before the error
    // stay, and "y" after it is not reached.
    EXPECT_EQ(Values(text), QStringList({"x", QString::fromLatin1(longest)}));
}

TEST_P(TANFiles, FilesWithoutAMarkAreUtf8OrTheAnsiCodePage)
{
    TTANItems tans;
    // 0xE9 followed by CR is not valid UTF-8, so this file is read in the ANSI code page. The next
    // one is valid UTF-8 and read as such; the choice is made per file.
    ReadTANList("1,caf\xE9\r\n", TTANFileFormat::Csv, tans);
    ReadTANList("2,\xC3\xA9t\xC3\xA9\r\n", TTANFileFormat::Csv, tans);
    EXPECT_EQ(Values(tans), QStringList({QStringLiteral("café"), QStringLiteral("été")}));
}

TEST_P(TANFiles, AByteOrderMarkChoosesTheEncoding)
{
    const QString text = QStringLiteral("ünï\r\nzwei\r\n");
    QByteArray little("\xFF\xFE");
    // utf16() gives the units in the byte order of the machine, which matches the mark FF FE on a
    // little-endian one. Each unit takes two bytes, and the length is given because the bytes
    // contain zeros.
    little.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    TTANItems tans;
    EXPECT_EQ(ReadTANList(little, TTANFileFormat::Text, tans), 2);
    EXPECT_EQ(ReadTANList("\xEF\xBB\xBF"
                          "drei",
                          TTANFileFormat::Text, tans),
              1);
    EXPECT_EQ(Values(tans), QStringList({QStringLiteral("ünï"), "zwei", "drei"}));
}

TEST_P(TANFiles, TwoHundredUsedTANsComeBackWhole)
{
    TTANItems written;
    for (int i = 0; i < 200; ++i) {
        // The temporary byte arrays live until the end of this statement, long enough for AddTAN
        // to make its strings from them.
        TTANItem& tan =
            AddTAN(written, QByteArray::number(i + 1).constData(), ("tan" + QByteArray::number(i)).constData());
        tan.Used = FromQDateTime(QDateTime(QDate(2023, 1, 1).addDays(i), QTime(i % 24, i % 60, 30)));
        // Multiples of 100 are whole hundredths, so they survive the two decimals of the XML: 199
        // * 100 is 1.99.
        tan.Amount = i * 100;
    }
    TTANItems read;
    EXPECT_EQ(ReadTANList(WriteTANList(All(written), TTANFileFormat::Xml), TTANFileFormat::Xml, read), 200);
    ExpectSameTANs(read, written, QLatin1StringView("\n"));
}

TEST_P(TANFiles, APrettyPrintedListImports)
{
    // Comments and text between the records are ignored, the record's element name does not
    // matter, and its children may come in another order. USED may be missing, or lack FMT and
    // still be read as day, month, year: 02.03.2024 is 2 March. Blanks inside VALUE are kept,
    // though the export trims them.
    const QByteArray file =
        "<?xml version=\"1.0\"?>\n<!-- exported -->\n<TANLIST>\n"
        "  <TAN>\n    <NUMBER>1</NUMBER>\n    <VALUE> spaced </VALUE>\n"
        "    <AMOUNT>0</AMOUNT>\n  </TAN>\n  text between\n"
        "  <Other><AMOUNT>0</AMOUNT><VALUE>b</VALUE><NUMBER>x</NUMBER><USED>02.03.2024 10:11:12</USED></Other>\n"
        "</TANLIST>\n";
    TTANItems tans;
    EXPECT_EQ(ReadTANList(file, TTANFileFormat::Xml, tans), 2);
    EXPECT_EQ(Values(tans), QStringList({" spaced ", "b"}));
    EXPECT_EQ(Numbers(tans), QStringList({"1", "x"}));
    EXPECT_EQ(CompareTimes(tans[1]->Used, FromQDateTime(QDateTime(QDate(2024, 3, 2), QTime(10, 11, 12)))), 0);
    EXPECT_LT(tans[0]->Used, 1);
}

TEST_P(TANFiles, AnotherRootOrAnEmptyListImportsNothing)
{
    TTANItems tans;
    // The record is complete, so it is the root's name alone that makes the import add nothing.
    // This raises no error.
    EXPECT_EQ(ReadTANList("<LIST><TAN><NUMBER>1</NUMBER><VALUE>v</VALUE><AMOUNT>0</AMOUNT></TAN></LIST>",
                          TTANFileFormat::Xml, tans),
              0);
    EXPECT_EQ(ReadTANList("<TANLIST/>", TTANFileFormat::Xml, tans), 0);
    EXPECT_EQ(tans.Count(), 0);
}

TEST_P(TANFiles, AnXmlFileThatIsNotWellFormedAddsNothing)
{
    TTANItems written;
    FillThree(written);
    QByteArray file = WriteTANList(All(written), TTANFileFormat::Xml);
    // The last 20 characters are the closing tags of the third TAN and of the list, 8 and 12 with
    // their line ends. Two complete records come before the damage, yet none of them may be added.
    file.chop(20);
    TTANItems tans;
    try {
        ReadTANList(file, TTANFileFormat::Xml, tans);
        ADD_FAILURE() << "a truncated file was read";
    } catch (const ETANImportError& error) {
        // The message is the parser's text, then a line break and the place; the next check wants
        // some text before that break.
        EXPECT_TRUE(error.Message().contains(u"\nLine ")) << error.Message().toStdString();
        EXPECT_GT(error.Message().indexOf(u'\n'), 0);
    }
    EXPECT_EQ(tans.Count(), 0);
}

// A faulty record, and the first line of the message it must raise.
struct TBadRecord
{
    const char* Behaviour;
    const char* Record;
    const char* Message;
};

class TANBadRecords : public ::testing::TestWithParam<TBadRecord>
{};

TEST_P(TANBadRecords, StopTheImportNamingTheRecordAndKeepTheTANsBefore)
{
    // The second record has an empty VALUE: it is passed over without an error, although it lacks
    // an AMOUNT as well, but it still counts, so the faulty one is number 3. The fourth is valid
    // and shows that the import stops.
    const QByteArray file = QByteArray("<TANLIST><TAN><NUMBER>1</NUMBER><VALUE>a</VALUE><AMOUNT>1</AMOUNT></TAN>"
                                       "<TAN><NUMBER>2</NUMBER><VALUE></VALUE></TAN>") +
                            GetParam().Record +
                            "<TAN><NUMBER>4</NUMBER><VALUE>d</VALUE><AMOUNT>1</AMOUNT></TAN></TANLIST>";
    TTANItems tans;
    try {
        ReadTANList(file, TTANFileFormat::Xml, tans);
        ADD_FAILURE() << GetParam().Behaviour;
    } catch (const ETANImportError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf8(GetParam().Message) + QStringLiteral("\nRecord 3"))
            << GetParam().Behaviour;
    }
    // Unlike with XML that is not well formed, the TAN added before the error stays in the list.
    EXPECT_EQ(Values(tans), QStringList({"a"})) << GetParam().Behaviour;
}

// A missing VALUE is an error, while the empty one in the record before is not. The same goes for
// an amount or a date that can't be converted, which CSV would turn into 0.
INSTANTIATE_TEST_SUITE_P(
    Records, TANBadRecords,
    ::testing::Values(
        TBadRecord{"no value", "<TAN><NUMBER>3</NUMBER><AMOUNT>1</AMOUNT></TAN>", "Node \"VALUE\" not found"},
        TBadRecord{"no number", "<TAN><VALUE>c</VALUE><AMOUNT>1</AMOUNT></TAN>", "Node \"NUMBER\" not found"},
        TBadRecord{"no amount", "<TAN><NUMBER>3</NUMBER><VALUE>c</VALUE></TAN>", "Node \"AMOUNT\" not found"},
        TBadRecord{"an amount that is no number", "<TAN><NUMBER>3</NUMBER><VALUE>c</VALUE><AMOUNT>x1</AMOUNT></TAN>",
                   "'x1' is not a valid floating point value"},
        TBadRecord{"an impossible use date",
                   "<TAN><NUMBER>3</NUMBER><VALUE>c</VALUE><USED>31.02.2024 00:00:00</USED><AMOUNT>1</AMOUNT></TAN>",
                   "Invalid argument to date encode"}));

TEST_P(TANFiles, MoreThanAThousandRecordsAreRefusedBeforeAnyIsAdded)
{
    const QByteArray record = "<TAN><NUMBER>1</NUMBER><VALUE>v</VALUE><AMOUNT>0</AMOUNT></TAN>\r\n";
    TTANItems tans;
    // The limit counts records and not TANs added: all 1000 hold the same value, so one is added.
    EXPECT_EQ(ReadTANList("<TANLIST>" + record.repeated(1000) + "</TANLIST>", TTANFileFormat::Xml, tans), 1);
    // Emptied so that the count of 0 at the end speaks for the refused file alone.
    tans.Clear();
    try {
        ReadTANList("<TANLIST>" + record.repeated(1001) + "</TANLIST>", TTANFileFormat::Xml, tans);
        ADD_FAILURE() << "1001 records were read";
    } catch (const ETANImportError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("List too long"));
    }
    EXPECT_EQ(tans.Count(), 0);
}

TEST_P(TANFiles, AFileOverSixteenMebibytesIsRefusedUnread)
{
    test::TempDir dir;
    const QString path = dir.File(QStringLiteral("big.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte above the limit. The size decides before the content matters, and the message
        // is the same as for too many lines.
        ASSERT_TRUE(file.resize(kMaxTANFileSize + 1));
    }
    TTANItems tans;
    for (TTANFileFormat format : {TTANFileFormat::Text, TTANFileFormat::Xml}) {
        try {
            ImportTANs(path, format, tans);
            ADD_FAILURE() << "the file was read";
        } catch (const ETANImportError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("List too long"));
        }
    }
    EXPECT_EQ(tans.Count(), 0);
}

TEST_P(TANFiles, AmountsFollowTheLocalesSeparator)
{
    EXPECT_EQ(TANAmountToStr(0), QStringLiteral("0"));
    // 123456 ten-thousandths are 12.3456; up to four decimals are written, without trailing zeros.
    EXPECT_EQ(TANAmountToStr(123456), Local("12#3456"));
    EXPECT_EQ(TANAmountToStr(-5000), Local("-0#5"));
    EXPECT_EQ(TryStrToTANAmount(Local(" 12#5 ")), 125000);
    // -0.00005 is half a ten-thousandth and is rounded away from zero, to -1.
    EXPECT_EQ(TryStrToTANAmount(Local("-0#00005")), -1);
    EXPECT_EQ(TryStrToTANAmount(Local("#5")), 5000);
    // Failure is an empty result and not 0, which would be a valid amount. Refused are a blank
    // between digits, an empty text and a number too large for the amount.
    EXPECT_FALSE(TryStrToTANAmount(u"1 000"));
    EXPECT_FALSE(TryStrToTANAmount(u""));
    EXPECT_FALSE(TryStrToTANAmount(u"99999999999999999999"));
}

struct TCommaCase
{
    QStringList Values;
    QString Line;
};

class CommaText : public ::testing::TestWithParam<TCommaCase>
{};

// These lines are in the form the writer gives, so both directions have to match exactly.
TEST_P(CommaText, WritesAndReadsBack)
{
    EXPECT_EQ(ToCommaText(GetParam().Values), GetParam().Line);
    EXPECT_EQ(FromCommaText(GetParam().Line), GetParam().Values);
}

// Blanks, commas, quotes and tabs call for quotes around a value, and a quote inside is doubled.
// An empty value is written as nothing between commas, so "a," reads back as two values.
INSTANTIATE_TEST_SUITE_P(Both, CommaText,
                         ::testing::Values(TCommaCase{{"a", "b"}, "a,b"}, TCommaCase{{"a", "", "c"}, "a,,c"},
                                           TCommaCase{{"a b", "x,y", "q\"t"}, "\"a b\",\"x,y\",\"q\"\"t\""},
                                           TCommaCase{{"tab\there"}, "\"tab\there\""}, TCommaCase{{"a", ""}, "a,"}));

// Lines the writer would not produce, checked for reading alone.
struct TCommaReadCase
{
    QString Line;
    QStringList Values;
};

class CommaTextReading : public ::testing::TestWithParam<TCommaReadCase>
{};

TEST_P(CommaTextReading, FollowsTheLooseRules)
{
    EXPECT_EQ(FromCommaText(GetParam().Line), GetParam().Values) << GetParam().Line.toStdString();
}

// A blank separates like a comma, but blanks next to a comma add no empty value. A closing quote
// ends its value even without a separator, and a missing one is taken as the end of the line. An
// empty line has no values, while a single comma has two empty ones.
INSTANTIATE_TEST_SUITE_P(Reading, CommaTextReading,
                         ::testing::Values(TCommaReadCase{"  a ,  b  ", {"a", "b"}},
                                           TCommaReadCase{"two words", {"two", "words"}},
                                           TCommaReadCase{"\"open", {"open"}}, TCommaReadCase{"\"ab\"cd", {"ab", "cd"}},
                                           TCommaReadCase{"", {}}, TCommaReadCase{",", {"", ""}}));

TEST(TANFileNames, TheFormatDecidesTheExtension)
{
    // The dot in the folder name must not be taken for an extension, so .csv is appended and the
    // folder stays.
    EXPECT_EQ(TANExportFileName(QStringLiteral("/tmp/a.b/Bank_TAN"), 1), QStringLiteral("/tmp/a.b/Bank_TAN.csv"));
    EXPECT_EQ(TANExportFileName(QStringLiteral("/tmp/Bank.xml"), 2), QStringLiteral("/tmp/Bank.txt"));
    EXPECT_EQ(TANExportFileName(QStringLiteral("/tmp/Bank.txt"), 3), QStringLiteral("/tmp/Bank.xml"));
    // Filters 1 to 3 set csv, txt and xml, replacing another extension; 4 leaves the name as it
    // is, and its format is text.
    EXPECT_EQ(TANExportFileName(QStringLiteral("/tmp/Bank.dat"), 4), QStringLiteral("/tmp/Bank.dat"));
    EXPECT_EQ(ProposedTANFileName(QStringLiteral("  Bank ")), QStringLiteral("Bank_TAN"));
    EXPECT_EQ(TANFileFormatOfFilter(4), TTANFileFormat::Text);
}

} // namespace
} // namespace sv
