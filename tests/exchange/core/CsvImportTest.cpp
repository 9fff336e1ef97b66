/*
 * Reads CSV bytes into entries and checks each stage on the way. GuessImportField proposes a
 * target for a caption, LoadCsvColumns turns the first line into columns with those targets, and
 * CsvSplitSettings makes delimiter and quote out of the dialog's boxes. ImportCsv then fills an
 * item list from the columns and returns one text that tells how it ended. Problems in the data
 * come back in that text, while the entries read before them mostly stay in the list.
 */
#include "exchange/core/readers/CsvImport.h"

#include "core/common/DateTimes.h"
#include "core/model/Expiry.h"
#include "core/model/Info2Items.h"
#include "tests/exchange/core/ItemTitles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace sv {
namespace {

struct TGuessCase
{
    const char* Caption;
    TImportField Expected;
};

class GuessTest : public ::testing::TestWithParam<TGuessCase>
{};

TEST_P(GuessTest, GuessesTheTargetFromTheCaption)
{
    EXPECT_EQ(GuessImportField(QString::fromUtf8(GetParam().Caption)), GetParam().Expected);
}

// Case does not matter, and a caption may hold more than the word looked for, as in "Last
// Modified". When two words compete the password wins: "Password URL" is no URL. German captions
// are known as well, and an unknown or empty one stays undefined.
INSTANTIATE_TEST_SUITE_P(Captions, GuessTest,
                         ::testing::Values(TGuessCase{"Title", ifDescription}, TGuessCase{"user name", ifLogin},
                                           TGuessCase{"Username", ifLogin}, TGuessCase{"Benutzer", ifLogin},
                                           TGuessCase{"Password URL", ifPassword}, TGuessCase{"Kennwort", ifPassword},
                                           TGuessCase{"URL", ifURL}, TGuessCase{"Notes", ifComments},
                                           TGuessCase{"Kommentar", ifComments}, TGuessCase{"Last Modified", ifModified},
                                           TGuessCase{"Expiry date", ifExpired}, TGuessCase{"expires", ifExpired},
                                           TGuessCase{"TAGS", ifTags}, TGuessCase{"Category", ifCategory},
                                           TGuessCase{"Folder", ifUndefined}, TGuessCase{"", ifUndefined}));

// Only the first line makes columns; the row after it is ignored. Folder is not proposed as an
// entry path, so that target has to be chosen by hand.
TEST(CsvColumnsTest, GuessesTheColumnsOfATypicalHeader)
{
    const auto columns =
        LoadCsvColumns("Title;User Name;Password;URL;Notes;Folder\r\nx;y\r\n", CsvSplitSettings(u";", u"\""), true);
    std::vector<TImportField> targets;
    QStringList captions;
    for (const TCsvColumn& column : columns) {
        targets.push_back(column.Target);
        captions.append(column.Caption);
        // The target was just appended, so the size less one is this column's position in the
        // file.
        EXPECT_EQ(column.Index, qint32(targets.size() - 1));
    }
    EXPECT_EQ(targets, (std::vector<TImportField>{ifDescription, ifLogin, ifPassword, ifURL, ifComments, ifUndefined}));
    EXPECT_EQ(captions.last(), u"Folder"_s);
    // Without guessing every target is cleared.
    for (const TCsvColumn& column : LoadCsvColumns("Title;Password", CsvSplitSettings(u";", u"\""), false))
        EXPECT_EQ(column.Target, ifUndefined);
}

TEST(CsvColumnsTest, ReadsTheCaptionsOfAUtf16File)
{
    const QString header = u" Title ,Password\r\nT\xE9st,pw\r\n"_s;
    // The mark FF FE announces little-endian UTF-16. The header's code units follow in the
    // machine's own order, two bytes each, so the test data fits a little-endian machine. The
    // blanks around Title are trimmed from the caption.
    QByteArray bytes("\xFF\xFE");
    bytes += QByteArray(reinterpret_cast<const char*>(header.utf16()), header.size() * 2);
    const auto columns = LoadCsvColumns(bytes, CsvSplitSettings(u",", u"\""), true);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].Caption, u"Title"_s);
    EXPECT_EQ(columns[1].Target, ifPassword);
}

TEST(CsvColumnsTest, InvalidUtf8CaptionsRaiseTheEncodingError)
{
    // In UTF-8 the byte E9 must be followed by continuation bytes, and a semicolon is none.
    // Loading columns throws here, whereas ImportCsv reports the same problem in its returned
    // text.
    EXPECT_THROW(LoadCsvColumns("Caf\xE9;x\n", CsvSplitSettings(u";", u""), true), EInvalidCharacterEncoding);
}

// Boxes are trimmed before their first character is taken. A blank or a tab therefore leaves
// nothing and gives the semicolon, while " ," still gives the comma. The quote has no such
// fallback: an empty box means no quote at all.
TEST(CsvSettingsTest, BlankDelimitersFallBackAndAnEmptyQualifierTurnsQuotingOff)
{
    EXPECT_EQ(CsvSplitSettings(u" ", u"\"").Delimiter, QChar(u';'));
    EXPECT_EQ(CsvSplitSettings(u"\t", u"\"").Delimiter, QChar(u';'));
    EXPECT_EQ(CsvSplitSettings(u"", u"\"").Delimiter, QChar(u';'));
    EXPECT_EQ(CsvSplitSettings(u" ,", u"\"").Delimiter, QChar(u','));
    EXPECT_EQ(CsvSplitSettings(u";", u" ' ").Quote, std::optional<QChar>(QChar(u'\'')));
    EXPECT_FALSE(CsvSplitSettings(u";", u"").Quote);
    EXPECT_TRUE(CsvSplitSettings(u";", u"").Strict);
}

// Pins the captions to the numeric order of the targets, from ifUndefined with its empty text at 0
// to the entry path at 15. A target put in between would shift all that follow.
TEST(CsvCaptionsTest, TheSixteenCaptions)
{
    QStringList captions;
    for (int field = 0; field < kImportFieldCount; ++field)
        captions.append(ImportFieldCaption(TImportField(field)));
    EXPECT_EQ(captions, (QStringList{u""_s, u"Description"_s, u"Importance"_s, u"Username"_s, u"Password"_s, u"URL"_s,
                                     u"Modified"_s, u"Expires"_s, u"Sequence"_s, u"Author"_s, u"Comments"_s,
                                     u"Category"_s, u"Tags"_s, u"UUID"_s, u"<Custom Field>"_s, u"<Entry Path>"_s}));
}

// Runs ImportCsv with bounds and a cancel flag that a test can change before the call. The items
// gather in m_items and are not cleared between two imports of one test.
class CsvImportTest : public ::testing::Test
{
protected:
    // The delimiter is fixed to a semicolon. The result is ImportedText for a full import,
    // NotAllImportedText for one cut short, or a text that begins with "Import Error".
    QString Import(const QByteArray& bytes, std::vector<TCsvColumn> columns, bool firstLineNames = false,
                   const QString& qualifier = u"\""_s)
    {
        TCsvImportOptions options;
        options.Settings = CsvSplitSettings(u";", qualifier);
        options.FirstLineNames = firstLineNames;
        options.Bounds = m_bounds;
        options.Cancel = &m_cancel;
        return ImportCsv(bytes, columns, options, m_items);
    }

    static std::vector<TCsvColumn> TitleAndPassword()
    {
        return {{0, u"Title"_s, ifDescription}, {1, u"Password"_s, ifPassword}};
    }

    TInfo2Items m_items;
    TImportBounds m_bounds;
    // The import gets the address of this flag, not its value, and being atomic it could be set
    // from another thread during a run.
    std::atomic_bool m_cancel = false;
};

TEST_F(CsvImportTest, ImportsTheHeaderLineWhenNotNamedAndGoesOnAfterABlankLine)
{
    // Without the names option the first line is data like any other, hence the entry called
    // Title. The blank line neither makes an entry nor ends the import.
    EXPECT_EQ(Import("Title;Password\r\na;1\r\n\r\nb;2\r\nc;3", TitleAndPassword()), ImportedText());
    EXPECT_EQ(test::ItemTitles(m_items), (QStringList{u"Title"_s, u"a"_s, u"b"_s, u"c"_s}));
    // The last line has no line break and a CR LF file keeps no CR in its last value.
    EXPECT_EQ(m_items[3]->GetPass(), u"3"_s);
    EXPECT_EQ(m_items[1]->GetPass(), u"1"_s);
}

TEST_F(CsvImportTest, DropsTheNamedHeaderLine)
{
    // Inside quotes the semicolon belongs to the value and a doubled quote stands for one, so the
    // password reads p;"w.
    EXPECT_EQ(Import("Title;Password\na;\"p;\"\"w\"\n", TitleAndPassword(), true), ImportedText());
    ASSERT_EQ(test::ItemTitles(m_items), QStringList{u"a"_s});
    EXPECT_EQ(m_items[0]->GetPass(), u"p;\"w"_s);
}

TEST_F(CsvImportTest, AnEmptyQualifierKeepsQuotesAsCharacters)
{
    // With quoting off the line is split at its semicolon, and each half keeps its quote
    // character.
    EXPECT_EQ(Import("\"a;b\"\n", TitleAndPassword(), false, QString()), ImportedText());
    ASSERT_EQ(test::ItemTitles(m_items), QStringList{u"\"a"_s});
    EXPECT_EQ(m_items[0]->GetPass(), u"b\""_s);
}

TEST_F(CsvImportTest, AShortLineEndsWithTheListErrorAndKeepsThePartialEntry)
{
    std::vector<TCsvColumn> columns = TitleAndPassword();
    // Index 5 needs a sixth value. The first line has six, the second only two, so title and
    // password of b are already set when the missing one is asked for. The import stops there: b
    // stays as far as it was filled, and c is not read.
    columns.push_back({5, u"Notes"_s, ifComments});
    EXPECT_EQ(Import("a;1;;;;n\nb;2\nc;3;;;;n\n", columns), u"Import Error: List index out of bounds (5)"_s);
    ASSERT_EQ(test::ItemTitles(m_items), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(m_items[0]->GetComment(), u"n"_s);
    EXPECT_EQ(m_items[1]->GetPass(), u"2"_s);
}

TEST_F(CsvImportTest, AppliesEveryTargetWithTrimmedValuesTheLastRowWinning)
{
    // Columns 0 and 10 both lead to the description, and the later one wins, so " first " is
    // replaced by "second". The two custom columns are told apart by their captions, which become
    // the names of the fields. Trimming takes the tab and blanks around "me" but leaves the blank
    // inside "a b".
    const std::vector<TCsvColumn> columns = {
        {0, u"Title"_s, ifDescription}, {1, u"Login"_s, ifLogin},        {2, u"Site"_s, ifURL},
        {3, u"Seq"_s, ifSequence},      {4, u"By"_s, ifAuthor},          {5, u"Cat"_s, ifCategory},
        {6, u"Tags"_s, ifTags},         {7, u"UUID"_s, ifUUID},          {8, u"PIN"_s, ifCustomField},
        {9, u"Code"_s, ifCustomField},  {10, u"Other"_s, ifDescription}, {11, u"Ignored"_s, ifUndefined},
    };
    EXPECT_EQ(Import(" first ;\tme ;example.org;{USER};Ann;Web;a b;{F1};1234;c d;second;x\n", columns), ImportedText());
    ASSERT_EQ(m_items.Count(), 1);
    const TInfo2Item& item = *m_items[0];
    EXPECT_EQ(item.ID, u"second"_s);
    EXPECT_EQ(item.GetLogin(), u"me"_s);
    EXPECT_EQ(item.GetURL(), u"example.org"_s);
    EXPECT_EQ(item.Template, u"{USER}"_s);
    EXPECT_EQ(item.Author, u"Ann"_s);
    EXPECT_EQ(item.Category, u"Web"_s);
    EXPECT_EQ(item.Tags, u"a b"_s);
    EXPECT_EQ(item.FingerPrint, u"{F1}"_s);
    ASSERT_TRUE(item.OwnFields().Find(u"PIN"_s));
    EXPECT_EQ(item.OwnFields().Find(u"PIN"_s)->GetValue(), u"1234"_s);
    ASSERT_TRUE(item.OwnFields().Find(u"Code"_s));
    EXPECT_EQ(item.OwnFields().Find(u"Code"_s)->GetValue(), u"c d"_s);
}

struct TImportanceCase
{
    const char* Value;
    qint32 Expected;
};

class CsvImportanceTest : public CsvImportTest, public ::testing::WithParamInterface<TImportanceCase>
{};

TEST_P(CsvImportanceTest, SetsTheImportance)
{
    Import(QByteArray("x;") + GetParam().Value + "\n", {{0, u"Title"_s, ifDescription}, {1, u"I"_s, ifImportance}});
    ASSERT_EQ(m_items.Count(), 1);
    EXPECT_EQ(m_items[0]->Importance, GetParam().Expected);
}

// The numbers 0 to 2 and the words high, medium and low in any case are understood. Everything
// else, an empty value and the number 3 included, gives 1, the same as "Medium".
INSTANTIATE_TEST_SUITE_P(Values, CsvImportanceTest,
                         ::testing::Values(TImportanceCase{"0", 0}, TImportanceCase{"2", 2}, TImportanceCase{"high", 0},
                                           TImportanceCase{"LOW", 2}, TImportanceCase{"Medium", 1},
                                           TImportanceCase{"3", 1}, TImportanceCase{"urgent", 1},
                                           TImportanceCase{"", 1}));

TEST_F(CsvImportTest, DatesThatAreNoDatesGiveTheDefaults)
{
    // Taken before the import, so a date no earlier than this shows that "yesterday" was not
    // understood and the current time was used instead.
    const TDateTime before = Now();
    Import("x;soon;yesterday\n", {{1, u"Expiry"_s, ifExpired}, {2, u"Modified"_s, ifModified}});
    ASSERT_EQ(m_items.Count(), 1);
    EXPECT_EQ(m_items[0]->EDate, kNoExpiry);
    EXPECT_GE(m_items[0]->CDate(), before);
}

TEST_F(CsvImportTest, EntryPathsBuildTheirFoldersOnce)
{
    const std::vector<TCsvColumn> columns = {{0, u"Title"_s, ifDescription}, {1, u"Folder"_s, ifEntryPath}};
    // The first row makes Private, Banking and Cards with the blanks around the names removed. The
    // third finds the same three, as case, the doubled backslash and the one at the end do not
    // count. The second has no path and puts an entry called Private at the top, and c still goes
    // into the folder of that name.
    EXPECT_EQ(Import("a;Private\\ Banking \\Cards\nPrivate;\nb;private\\\\BANKING\\Cards\\\nc;Private\n", columns),
              ImportedText());
    // The entry titled Private stands at the top and does not stand in for the folder.
    ASSERT_EQ(test::ItemTitles(m_items), (QStringList{u"Private"_s, u"Private"_s}));
    const TInfo2Item& folder = *m_items[0];
    ASSERT_TRUE(folder.IsGroup);
    EXPECT_FALSE(m_items[1]->IsGroup);
    EXPECT_EQ(folder.ImageIndex, 3);
    EXPECT_EQ(test::ItemTitles(folder.SubItems()), (QStringList{u"Banking"_s, u"c"_s}));
    const TInfo2Item& banking = *folder.SubItems()[0];
    ASSERT_EQ(test::ItemTitles(banking.SubItems()), QStringList{u"Cards"_s});
    EXPECT_EQ(test::ItemTitles(banking.SubItems()[0]->SubItems()), (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(CsvImportTest, HostileInputEndsWithTheFormatError)
{
    // This single line splits into 70001 empty values, which is refused as a format error.
    EXPECT_EQ(Import(QByteArray(70000, ';') + "\n", TitleAndPassword()), u"Import Error: Invalid file format."_s);
    EXPECT_EQ(Import("a;1\nCaf\xE9;2\n", TitleAndPassword()), u"Import Error: Invalid character encoding."_s);
    // The bad byte stands in the second line, yet the valid first line made no entry either, so
    // the encoding is checked before any item is added. The overlong line before it left nothing
    // behind as well.
    EXPECT_EQ(m_items.Count(), 0);
}

TEST_F(CsvImportTest, AValueBeyondTheBoundEndsNamingItsLineAndKeepsWhatWasRead)
{
    m_bounds.MaxValueLength = 4;
    // The blank line counts: the line is the file's, not the entry's.
    EXPECT_EQ(Import("a;1\n\nb;2\nc;\"12345\n6\n", TitleAndPassword()),
              u"Import Error: Line 4 holds a value longer than 4 characters."_s);
    EXPECT_EQ(test::ItemTitles(m_items), (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(CsvImportTest, TheItemBoundEndsSilentlyAndKeepsTheItems)
{
    m_bounds.MaxItems = 3;
    // Reaching the bound is not reported as an error: the first three entries stay, and the text
    // only says that some are missing. It is spelled out here, while the tests below compare with
    // NotAllImportedText.
    EXPECT_EQ(Import("a;1\nb;2\nc;3\nd;4\ne;5\n", TitleAndPassword()), u"Not all passwords imported!"_s);
    EXPECT_EQ(test::ItemTitles(m_items), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // Folders count too.
    m_items.Clear();
    // The row would need three items, the folders x and y and the entry a, which is one more than
    // allowed. The list was cleared first so that the three entries from before play no part.
    m_bounds.MaxItems = 2;
    EXPECT_EQ(Import("a;x\\y\n", {{0, u"T"_s, ifDescription}, {1, u"F"_s, ifEntryPath}}), NotAllImportedText());
}

TEST_F(CsvImportTest, CancelEndsSilently)
{
    // Set before the import starts, so not even the first line becomes an entry. The returned text
    // is the same as for the item bound.
    m_cancel = true;
    EXPECT_EQ(Import("a;1\n", TitleAndPassword()), NotAllImportedText());
    EXPECT_EQ(m_items.Count(), 0);
}

} // namespace
} // namespace sv
