/*
 * Writes a small tree of entries as CSV and compares the bytes, first with literal texts and then
 * through two independent readers, Python's csv module and the program's own import. The fixture
 * builds one full entry, one without a password and one two folders deep. The tests choose columns
 * and the delimiter and qualifier boxes in a settings value and pass it to ExportToCsv with a flag
 * for descending into folders. Together they pin which entries get a row, when a value is enclosed
 * and how paths are added.
 */
#include "exchange/core/writers/CsvExport.h"

#include "exchange/core/readers/CsvImport.h"
#include "exchange/core/writers/ExportTexts.h"
#include "services/texts/DateTexts.h"
#include "tests/exchange/core/ExportEntries.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace sv {
namespace {

// Indexed by field code minus one, as the codes start at 1: cefPassword is 3 and finds "Password"
// at index 2. The order must follow the codes, and the import test also takes these positions as
// column indexes.
const char* const kCsvCaptions[] = {"Description", "Importance", "Password", "Modified", "Expires on",
                                    "Username",    "URL",        "Comments", "Category", "Tags",
                                    "Author",      "Sequence",   "UUID"};

// All thirteen fields in their starting order, as the wizard's list starts.
TCsvExportSettings AllCsvFields()
{
    TCsvExportSettings settings;
    for (int code = 1; code <= kCsvExportFieldCount; ++code)
        settings.Columns.push_back({TCsvExportField(code), QString::fromUtf8(kCsvCaptions[code - 1])});
    return settings;
}

// Columns are written in the order given here, each with its usual caption.
TCsvExportSettings CsvFields(std::initializer_list<TCsvExportField> fields)
{
    TCsvExportSettings settings;
    for (const TCsvExportField field : fields)
        settings.Columns.push_back({field, QString::fromUtf8(kCsvCaptions[field - 1])});
    return settings;
}

class CsvExportTest : public ::testing::Test
{
protected:
    CsvExportTest()
    {
        // The password holds the default delimiter, a blank and the default qualifier, so it has
        // to be enclosed and its quotes doubled: it is written as "p;w ""1""".
        TInfo2Item& first = test::AddExportEntry(m_root, u"Bank"_s, u"p;w \"1\""_s);
        first.SetLogin(u"anna"_s);
        first.SetURL(u"https://bank.example"_s);
        // The export turns this line break into one blank, giving "line one line two" in a single
        // line.
        first.SetComment(u"line one\r\nline two"_s);
        first.Category = u"Finance"_s;
        first.Tags = u"money,main"_s;
        first.Author = u"Anna"_s;
        first.Template = u"<USER><TAB><PASS><ENTER>"_s;
        // Written as "High".
        first.Importance = 0;
        first.EDate = 46000.25;
        // Without a password the entry gets no row in any export below. It still takes index 1 in
        // the root, which puts the Web folder at index 2.
        test::AddExportEntry(m_root, u"Empty"_s, QString());
        TInfo2Items& web = test::AddExportFolder(m_root, u"Web"_s);
        TInfo2Item& inner = test::AddExportEntry(test::AddExportFolder(web, u"Mail"_s), u"Post"_s, u"12345"_s);
        // A value without a caption of its own, so Post's Importance column stays empty.
        inner.Importance = 7;
    }

    TInfo2Items m_root;
};

TEST_F(CsvExportTest, WritesTheHeaderAndEveryReadableEntryWithTheDefaultSettings)
{
    // The expected dates go through the same conversion as the export, so the comparison does not
    // depend on how a date is spelled.
    const QString modified = DateTimeToStr(45000.5);
    const QString expires = DateTimeToStr(46000.25);
    // Each arg call binds to its own row's literal before the rows are joined, so %1 is filled
    // separately for Bank and Post. Post has no expiry date, login or other texts, and each of
    // them still keeps its delimiter.
    const QString expected =
        u"Description;Importance;Password;Modified;\"Expires on\";Username;URL;Comments;Category;Tags;Author;"
        "Sequence;UUID\r\n"_s +
        u"Bank;High;\"p;w \"\"1\"\"\";\"%1\";\"%2\";anna;https://bank.example;\"line one line two\";Finance;"
        "money,main;Anna;<USER><TAB><PASS><ENTER>;{fp-Bank}\r\n"_s.arg(modified, expires) +
        u"Post;;12345;\"%1\";;;;;;;;;{fp-Post}\r\n"_s.arg(modified);
    const QByteArray bytes = ExportToCsv(m_root, true, AllCsvFields());
    EXPECT_EQ(QString::fromUtf8(bytes), expected);
    // The text is plain UTF-8 without a byte order mark in front.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Without descending, the folder's entry stays out.
    EXPECT_FALSE(ExportToCsv(m_root, false, AllCsvFields()).contains("Post"));
}

TEST_F(CsvExportTest, TheDelimiterAndQualifierBoxesGiveTheirFirstCharacterOrTheDefaults)
{
    TCsvExportSettings settings = CsvFields({cefDescription, cefPassword});
    // Only the comma counts; the x after it is ignored. With an apostrophe as qualifier the
    // password is still enclosed for its blank, but its double quotes are now ordinary characters
    // and stay single.
    settings.DelimiterBox = u",x"_s;
    settings.QualifierBox = u"'"_s;
    EXPECT_EQ(ExportToCsv(m_root, true, settings), "Description,Password\r\nBank,'p;w \"1\"'\r\nPost,12345\r\n");
    // Empty boxes: a comma and a double quote, although the delimiter box starts with a semicolon.
    settings.DelimiterBox.clear();
    settings.QualifierBox.clear();
    EXPECT_EQ(ExportToCsv(m_root, true, settings), "Description,Password\r\nBank,\"p;w \"\"1\"\"\"\r\nPost,12345\r\n");
}

// One category value with the box contents, and the exact text expected in its column. The
// delimiter is also put into the expected row, so it must be a single character.
struct TCsvQuoteCase
{
    const char* Value;
    const char* Delimiter;
    const char* Qualifier;
    const char* Written;
};

class CsvExportQuoting : public ::testing::TestWithParam<TCsvQuoteCase>
{};

TEST_P(CsvExportQuoting, EnclosesOnlyValuesThatNeedIt)
{
    TInfo2Items root;
    // The entry needs some password to be exported at all, though no password column is written
    // here.
    test::AddExportEntry(root, u"x"_s, u"pw"_s).Category = QString::fromUtf8(GetParam().Value);
    TCsvExportSettings settings = CsvFields({cefDescription, cefCategory});
    settings.IncludeFieldNames = false;
    settings.DelimiterBox = QString::fromUtf8(GetParam().Delimiter);
    settings.QualifierBox = QString::fromUtf8(GetParam().Qualifier);
    EXPECT_EQ(ExportToCsv(root, true, settings), QByteArray("x") + GetParam().Delimiter + GetParam().Written + "\r\n");
}

// A value is enclosed for a delimiter, a blank, a line break or the qualifier itself, and only for
// the characters in force: a,b stays bare under a semicolon but not under a comma, and "hi" stays
// bare when the qualifier is an apostrophe. An inner qualifier is doubled, so it's becomes
// 'it''s'. Letters beyond ASCII are no reason to enclose. Unlike a comment, a category keeps its
// line break.
INSTANTIATE_TEST_SUITE_P(
    Values, CsvExportQuoting,
    ::testing::Values(TCsvQuoteCase{"42", ";", "\"", "42"}, TCsvQuoteCase{"a;b", ";", "\"", "\"a;b\""},
                      TCsvQuoteCase{"two words", ";", "\"", "\"two words\""},
                      TCsvQuoteCase{"line\nbreak", ";", "\"", "\"line\nbreak\""},
                      TCsvQuoteCase{"say \"hi\"", ";", "\"", "\"say \"\"hi\"\"\""},
                      TCsvQuoteCase{"a,b", ";", "\"", "a,b"}, TCsvQuoteCase{"a,b", ",", "'", "'a,b'"},
                      TCsvQuoteCase{"it's", "|", "'", "'it''s'"}, TCsvQuoteCase{"\"hi\"", "|", "'", "\"hi\""},
                      TCsvQuoteCase{"", ";", "\"", ""},
                      TCsvQuoteCase{"\xC3\xA4\xE6\xBC\xA2", ";", "\"", "\xC3\xA4\xE6\xBC\xA2"}));

// Post has no category, so its row would be a blank line, which a reader may skip. Two qualifiers
// keep the row visible. In the quoting cases above the empty value has a neighbour and is written
// as nothing.
TEST_F(CsvExportTest, ARowOfOneEmptyValueIsTwoQualifiers)
{
    TCsvExportSettings settings = CsvFields({cefCategory});
    settings.IncludeFieldNames = false;
    EXPECT_EQ(ExportToCsv(m_root, false, settings), "Finance\r\n");
    settings.QualifierBox = u"'"_s;
    EXPECT_EQ(ExportToCsv(m_root, true, settings), "Finance\r\n''\r\n");
}

// An entry without a password gives no row, and with the header off there is not even a line break
// left. Asking for paths does not change that.
TEST_F(CsvExportTest, WithoutFieldNamesAndNothingReadableTheFileIsEmpty)
{
    TInfo2Items root;
    test::AddExportEntry(root, u"no password"_s, QString());
    TCsvExportSettings settings = AllCsvFields();
    settings.IncludeFieldNames = false;
    settings.IncludePaths = true;
    EXPECT_TRUE(ExportToCsv(root, true, settings).isEmpty());
}

TEST_F(CsvExportTest, EntryPathsFollowTheLastColumn)
{
    TCsvExportSettings settings = CsvFields({cefDescription});
    settings.IncludePaths = true;
    EXPECT_EQ(ExportToCsv(m_root, true, settings), "Description;Path\r\nBank;\\\r\nPost;\\Web\\Mail\r\n");
}

TEST_F(CsvExportTest, AnUncheckedPasswordIsNowhereInTheFile)
{
    TCsvExportSettings settings = AllCsvFields();
    std::erase_if(settings.Columns, [](const TCsvExportColumn& column) { return column.Field == cefPassword; });
    settings.IncludePaths = true;
    const QByteArray bytes = ExportToCsv(m_root, true, settings);
    // This part of the password comes before its quotes, so it would be found whether or not the
    // value was enclosed and its quotes doubled.
    EXPECT_FALSE(bytes.contains("p;w")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("12345")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("Password"));
}

// Python's csv module, a reader of the desktop, reads the same rows and values.
QJsonArray PythonCsvRows(const QString& file, const QString& delimiter, const QString& qualifier)
{
    // The script finds the file, delimiter and qualifier in sys.argv[1] to [3]. It opens the file
    // with newline='' so that the csv module sees the line breaks unchanged, and prints the rows
    // as a JSON array of arrays. If Python does not start, finish in time or succeed, a failure is
    // recorded and the caller's row count check ends the test.
    QProcess python;
    python.start(u"python3"_s,
                 {u"-c"_s,
                  u"import csv, json, sys\n"
                  "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                  "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], quotechar=sys.argv[3]))))\n"_s,
                  file, delimiter, qualifier});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        ADD_FAILURE() << python.readAllStandardError().constData();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

struct TPythonCase
{
    const char* Delimiter;
    const char* Qualifier;
};

// The base fixture is already a gtest Test, so only the parameter interface is added.
class CsvExportPython : public CsvExportTest, public ::testing::WithParamInterface<TPythonCase>
{};

TEST_P(CsvExportPython, ReadsTheSameRows)
{
    // Holds every delimiter and qualifier used by the three settings, so this comment must be
    // enclosed in each run, with the qualifiers inside it doubled.
    m_root[0]->SetComment(u"with 'apostrophe' and \"quotes\", commas; semicolons|pipes"_s);
    TCsvExportSettings settings = AllCsvFields();
    settings.IncludePaths = true;
    settings.DelimiterBox = QString::fromUtf8(GetParam().Delimiter);
    settings.QualifierBox = QString::fromUtf8(GetParam().Qualifier);
    const test::TempDir dir;
    const QString file = dir.Write(u"export.csv"_s, ExportToCsv(m_root, true, settings));
    // The box texts can be passed on as they are because each is one character, which is what
    // Python's csv module demands for both.
    const QJsonArray rows = PythonCsvRows(file, settings.DelimiterBox, settings.QualifierBox);
    // The header, Bank and Post.
    ASSERT_EQ(rows.size(), 3);
    QStringList header;
    for (const auto value : rows[0].toArray())
        header.append(value.toString());
    EXPECT_EQ(header.size(), kCsvExportFieldCount + 1);
    EXPECT_EQ(header.last(), u"Path"_s);
    // The entries in row order: Bank, then Post, reached through Web and Mail.
    const TInfo2Item* written[] = {m_root[0], m_root[2]->SubItems()[0]->SubItems()[0]};
    for (int row = 1; row < 3; ++row) {
        const QJsonArray values = rows[row].toArray();
        // Field code n stands at index n - 1, and the path follows the thirteen fields at index
        // 13. The values are compared with CsvExportValue, the text before any quoting.
        ASSERT_EQ(values.size(), kCsvExportFieldCount + 1);
        for (int code = 1; code <= kCsvExportFieldCount; ++code)
            EXPECT_EQ(values[code - 1].toString(), CsvExportValue(*written[row - 1], TCsvExportField(code)))
                << "row " << row << " field " << code;
        EXPECT_EQ(values[kCsvExportFieldCount].toString(), written[row - 1]->GetLocation());
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, CsvExportPython,
                         ::testing::Values(TPythonCase{";", "\""}, TPythonCase{",", "'"}, TPythonCase{"|", "\""}));

TEST_F(CsvExportTest, ReadsBackThroughTheCsvImport)
{
    // The import trims every value, so the values here have no edge blanks.
    TInfo2Item& second = test::AddExportEntry(m_root, u"Mixed \u0411\u0430\u043d\u043a"_s,
                                              u"pw with \u041f\u0440\u0438\u0432\u0435\u0442 \u6F22"_s);
    // Contains the delimiter, as the tag below contains the qualifier, so both directions of the
    // quoting are needed to get them back.
    second.SetLogin(u"semi;colon"_s);
    second.Tags = u"a \"quoted\" tag"_s;
    const TCsvExportSettings settings = AllCsvFields();
    const QByteArray bytes = ExportToCsv(m_root, true, settings);

    // One target for each exported column by position. Importance, both dates and the comments are
    // left undefined and are not compared below; the Sequence column ends up in Template.
    const TImportField targets[] = {ifDescription, ifUndefined, ifPassword, ifUndefined, ifUndefined, ifLogin, ifURL,
                                    ifUndefined,   ifCategory,  ifTags,     ifAuthor,    ifSequence,  ifUUID};
    std::vector<TCsvColumn> columns;
    for (int index = 0; index < kCsvExportFieldCount; ++index)
        columns.push_back({index, QString::fromUtf8(kCsvCaptions[index]), targets[index]});
    TCsvImportOptions options;
    // Must match the semicolon and double quote that the export uses by default. The header is
    // then dropped as the line of names.
    options.Settings = CsvSplitSettings(u";", u"\"");
    options.FirstLineNames = true;
    TInfo2Items imported;
    ImportCsv(bytes, columns, options, imported);

    std::vector<const TInfo2Item*> exported;
    // Visits the entries that the export writes: Bank, Post and the new one, but not the one
    // without a password. As no path column is imported, all three come back side by side at the
    // top, in the same order, and can be compared index by index.
    ForEachExportedEntry(m_root, true, [&](const TInfo2Item& entry) { exported.push_back(&entry); });
    ASSERT_EQ(imported.Count(), qsizetype(exported.size()));
    for (qsizetype index = 0; index < imported.Count(); ++index) {
        const TInfo2Item& back = *imported[index];
        const TInfo2Item& original = *exported[std::size_t(index)];
        EXPECT_EQ(back.ID, original.ID);
        EXPECT_EQ(back.GetPass(), original.GetPass());
        EXPECT_EQ(back.GetLogin(), original.GetLogin());
        EXPECT_EQ(back.GetURL(), original.GetURL());
        EXPECT_EQ(back.Category, original.Category);
        EXPECT_EQ(back.Tags, original.Tags);
        EXPECT_EQ(back.Author, original.Author);
        EXPECT_EQ(back.Template, original.Template);
        EXPECT_EQ(back.FingerPrint, original.FingerPrint);
    }
}

} // namespace
} // namespace sv
