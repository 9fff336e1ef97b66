/*
 * Checks the rules that tie an entry's rows to the inputs of a web page: filling a form, learning
 * input ids from a page, copying an entry into rows and writing the ids back, parsing the page
 * text, and telling whether a page belongs to the entry's site. Small builders make pages and rows
 * in memory, and the results are flattened into string lists, so one comparison covers content and
 * order. FillWebForm and LearnWebForm also change the InputId of the rows passed in, so the tests
 * look at the rows as well as the result.
 */
#include "entries/core/WebFormRules.h"
#include "entries/core/WebFormSite.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace sv {
namespace {

// Literals for one input, so a whole form can be written as a braced list. A spec with two parts
// leaves Value as an empty string, which means an input with nothing typed in it.
struct TInputSpec
{
    const char* Type;
    const char* Name;
    const char* Value = "";
};

// Keeps the order of the specs, because the expected fills name inputs by position.
TWebPageForm Form(const std::vector<TInputSpec>& inputs)
{
    TWebPageForm form;
    for (const TInputSpec& spec : inputs) {
        TWebPageInput& input = form.Inputs.emplace_back();
        input.Type = QString::fromLatin1(spec.Type);
        input.Name = QString::fromLatin1(spec.Name);
        input.Value.Assign(QString::fromUtf8(spec.Value));
    }
    return form;
}

// An empty id stands for a row that no input has been learned for yet.
TWebFormRow Row(TFieldKind kind, const char* name, const char* value, const char* id = "")
{
    TWebFormRow row;
    row.Kind = kind;
    row.Name = QString::fromLatin1(name);
    row.Value.Assign(QString::fromLatin1(value));
    row.InputId = QString::fromLatin1(id);
    return row;
}

// "form.input=value" for each fill, in order.
QStringList Filled(const TWebFormFillResult& result)
{
    QStringList filled;
    // The value goes in last, so a percent sign with a digit in it can't be taken for one of the
    // place markers.
    for (const TWebFormFill& fill : result.Fills)
        filled << QStringLiteral("%1.%2=%3").arg(fill.Form).arg(fill.Input).arg(fill.Value.Text());
    return filled;
}

// Rows without an id give an empty string instead of being skipped, so a position in the list is
// also the row's index.
QStringList Ids(const std::vector<TWebFormRow>& rows)
{
    QStringList ids;
    for (const TWebFormRow& row : rows)
        ids << row.InputId;
    return ids;
}

// The order matters to the callers: they reach the user name as row 0 and the custom field as row
// 2, and expect changed rows by these indexes.
std::vector<TWebFormRow> UserPassAndPin()
{
    std::vector<TWebFormRow> rows;
    rows.push_back(Row(fkUser, "USER", "alice"));
    rows.push_back(Row(fkPass, "PASS", "s3cret"));
    rows.push_back(Row(fkCustom, "pin", "1234"));
    return rows;
}

// A page with a search form first and the log-on form after it.
TWebPage SearchAndLogOn()
{
    TWebPage page;
    page.Title = QStringLiteral("Sign in");
    page.Forms.push_back(Form({{"text", "q"}}));
    // The upper-case type makes this form count as a log-on form only if types are compared
    // without regard to case.
    page.Forms.push_back(Form({{"email", "login"}, {"PASSWORD", "pw"}, {"submit", "go"}}));
    return page;
}

// Form 0 has a text input but no password input, so it gets nothing and the fills start with form
// 1. No input fits the pin row, so its id stays empty and index 2 is absent from ChangedRows.
TEST(WebFormFill, OnlyTheFormWithAPasswordInputIsFilled)
{
    std::vector<TWebFormRow> rows = UserPassAndPin();
    const TWebFormFillResult result = FillWebForm(SearchAndLogOn(), QString(), rows);
    EXPECT_EQ(Filled(result), (QStringList{"1.0=alice", "1.1=s3cret"}));
    EXPECT_EQ(Ids(rows), (QStringList{"login", "pw", ""}));
    EXPECT_EQ(result.ChangedRows, (std::vector<int>{0, 1}));
}

// An empty sequence selects the default one. Input 0.0 uses up its user name token, so the second
// text input, 0.1, is passed over and the password goes to 0.2.
TEST(WebFormFill, TheDefaultSequenceGivesTheUserNameToTheFirstTextInputOnly)
{
    TWebPage page;
    page.Forms.push_back(Form({{"text", "a"}, {"text", "b"}, {"password", "p"}}));
    std::vector<TWebFormRow> rows = UserPassAndPin();
    EXPECT_EQ(Filled(FillWebForm(page, QString(), rows)), (QStringList{"0.0=alice", "0.2=s3cret"}));
}

// The sequence's token must be exactly "<USER>"; a learned id fills whatever the sequence says, and the
// rules run in their order: learned id, field id, sequence token, field name.
struct TFillCase
{
    // Also serves as the test's name suffix, so it must be unique and hold only letters, digits
    // and underscores.
    const char* Label;
    const char* Sequence;
    // The two ids are put on rows 0 and 2 before the fill, as if learned earlier; an empty one
    // means nothing was learned.
    const char* UserId;
    const char* PinId;
    std::vector<TInputSpec> Inputs;
    QStringList Expected;
    // One id per row in row order, not in the order of the inputs on the page.
    QStringList ExpectedIds;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TFillCase& c)
{
    return out << c.Label;
}

class WebFormFillRules : public ::testing::TestWithParam<TFillCase>
{};

// The password row never gets a starting id, so its expected id always comes from the fill itself.
TEST_P(WebFormFillRules, FillAsTheRulesSay)
{
    const TFillCase& c = GetParam();
    std::vector<TWebFormRow> rows = UserPassAndPin();
    rows[0].InputId = QString::fromLatin1(c.UserId);
    rows[2].InputId = QString::fromLatin1(c.PinId);
    TWebPage page;
    page.Forms.push_back(Form(c.Inputs));
    EXPECT_EQ(Filled(FillWebForm(page, QString::fromLatin1(c.Sequence), rows)), c.Expected);
    EXPECT_EQ(Ids(rows), c.ExpectedIds);
}

// Two cases show the order of the rules best. In LearnedIdUsesUpTheToken the input "second" stands
// first on the page and takes alice by its id; "first" then stays empty, because the user name
// token is spent. In FieldIdBeforeTheSequence the first input takes 1234 by the field's id, so
// alice moves on to "u". Ids match without regard to case, and the row then takes the page's
// spelling: "U" becomes "u" and "PIN-BOX" becomes "pin-box".
INSTANTIATE_TEST_SUITE_P(
    Cases, WebFormFillRules,
    ::testing::Values(TFillCase{"LowerCaseTokenPlacesNoUserName",
                                "<user><TAB><PASS>",
                                "",
                                "",
                                {{"text", "u"}, {"password", "p"}},
                                {"0.1=s3cret"},
                                {"", "p", ""}},
                      TFillCase{"LearnedIdFillsWhateverTheSequence",
                                "<user><PASS>",
                                "U",
                                "",
                                {{"text", "u"}, {"password", "p"}},
                                {"0.0=alice", "0.1=s3cret"},
                                {"u", "p", ""}},
                      TFillCase{"LearnedIdUsesUpTheToken",
                                "",
                                "second",
                                "",
                                {{"text", "second"}, {"text", "first"}, {"password", "p"}},
                                {"0.0=alice", "0.2=s3cret"},
                                {"second", "p", ""}},
                      TFillCase{"FieldIdBeforeTheSequence",
                                "",
                                "",
                                "PIN-BOX",
                                {{"number", "pin-box"}, {"text", "u"}, {"password", "p"}},
                                {"0.0=1234", "0.1=alice", "0.2=s3cret"},
                                {"u", "p", "pin-box"}},
                      TFillCase{"FieldNameAfterTheSequence",
                                "",
                                "",
                                "",
                                {{"text", "u"}, {"text", "PIN"}, {"password", "p"}},
                                {"0.0=alice", "0.1=1234", "0.2=s3cret"},
                                {"u", "p", "PIN"}},
                      TFillCase{"OtherTypesAreNeverFilled",
                                "",
                                "",
                                "",
                                {{"hidden", "h"}, {"checkbox", "c"}, {"password", "p"}},
                                {"0.2=s3cret"},
                                {"", "p", ""}},
                      TFillCase{
                          "NoPasswordInputNoFill", "", "", "", {{"text", "u"}, {"text", "pin"}}, {}, {"", "", ""}}),
    [](const auto& info) { return std::string(info.param.Label); });

// Each password token serves one box. With two tokens and three boxes, 0.0 and 0.1 are filled and
// 0.2 is left alone.
TEST(WebFormFill, TheSecondPasswordBoxGetsTheSecondToken)
{
    TWebPage page;
    page.Forms.push_back(Form({{"password", "old"}, {"password", "new"}, {"password", "again"}}));
    std::vector<TWebFormRow> rows = UserPassAndPin();
    EXPECT_EQ(Filled(FillWebForm(page, QStringLiteral("<PASS><TAB><PASS>"), rows)),
              (QStringList{"0.0=s3cret", "0.1=s3cret"}));
}

// An input matches a row by the row's token, in any case, or by its value. The first pass takes
// "q" from "<user>", "login" from "<Pin>" and "pw" from the password itself, so forms without a
// password input are read too, unlike when filling.
TEST(WebFormLearn, EveryFormIsReadAndTheLastMatchWins)
{
    TWebPage page = SearchAndLogOn();
    page.Forms[0].Inputs[0].Value.Assign(QStringLiteral("<user>"));
    page.Forms[1].Inputs[0].Value.Assign(QStringLiteral("<Pin>"));
    page.Forms[1].Inputs[1].Value.Assign(QStringLiteral("s3cret"));
    std::vector<TWebFormRow> rows = UserPassAndPin();
    EXPECT_EQ(LearnWebForm(page, QStringLiteral("alice"), QStringLiteral("s3cret"), rows), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Ids(rows), (QStringList{"q", "pw", "login"}));

    // The added form matches the user name and the pin by value and comes last, so "later" and
    // "again" replace the ids found before. The password matches "pw" again, and since that id
    // doesn't change, row 1 is not reported.
    page.Forms.push_back(Form({{"text", "later"}, {"text", "again", "1234"}}));
    page.Forms.back().Inputs[0].Value.Assign(QStringLiteral("alice"));
    EXPECT_EQ(LearnWebForm(page, QStringLiteral("alice"), QStringLiteral("s3cret"), rows), (std::vector<int>{0, 2}));
    EXPECT_EQ(Ids(rows), (QStringList{"later", "pw", "again"}));
}

// The blank input equals both the blank user name and the blank value of the note field. Neither
// may count as a match, or blank inputs would be tied to rows at random.
TEST(WebFormLearn, WithoutAUserNameAnEmptyInputIsLearnedForNoRow)
{
    std::vector<TWebFormRow> rows;
    rows.push_back(Row(fkPass, "PASS", "s3cret"));
    rows.push_back(Row(fkCustom, "note", ""));
    TWebPage page;
    page.Forms.push_back(Form({{"text", "empty"}, {"password", "pw", "<PASS>"}}));
    EXPECT_EQ(LearnWebForm(page, QString(), QStringLiteral("s3cret"), rows), (std::vector<int>{0}));
    EXPECT_EQ(Ids(rows), (QStringList{"pw", ""}));
}

// The working copy of an entry with a user name, a password and two fields.
class WebFormCopy : public ::testing::Test
{
protected:
    // Field values are the upper-cased names, so a mix-up of name and value shows. The copy is
    // built last, once the entry holds everything the copy should take over.
    WebFormCopy()
    {
        m_entry.SetLogin(QStringLiteral("alice"));
        m_entry.SetPass(QStringLiteral("s3cret"));
        m_entry.LoginId = QStringLiteral("old-user");
        m_entry.PassId = QStringLiteral("old-pass");
        m_entry.WndTitle = QStringLiteral("Old title");
        for (const char* name : {"pin", "club"}) {
            TPswField& field = *m_entry.GetFields().Add();
            field.Name = QString::fromLatin1(name);
            field.SetValue(QString::fromLatin1(name).toUpper());
        }
        BuildWebFormCopy(m_entry, m_copy);
    }

    TInfo2Item m_entry;
    TInfo2Item m_copy;
};

// Two fields give four rows, because the user name and the password come first as rows of their
// own. Ids the entry already has travel with them, and the entry itself still has two fields
// afterwards.
TEST_F(WebFormCopy, HoldsUserPasswordAndTheFieldsInOrder)
{
    const std::vector<TWebFormRow> rows = WebFormRows(m_copy);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Kind, fkUser);
    EXPECT_EQ(WebFormToken(rows[0]), QStringLiteral("<USER>"));
    EXPECT_EQ(rows[0].Value.Text(), QStringLiteral("alice"));
    EXPECT_EQ(rows[1].Kind, fkPass);
    EXPECT_EQ(rows[1].Value.Text(), QStringLiteral("s3cret"));
    EXPECT_EQ(WebFormToken(rows[3]), QStringLiteral("<club>"));
    EXPECT_EQ(rows[3].Value.Text(), QStringLiteral("CLUB"));
    EXPECT_EQ(Ids(rows), (QStringList{"old-user", "old-pass", "", ""}));
    EXPECT_EQ(m_entry.GetFields().Count(), 2);
}

// Row 0 goes to LoginId, row 1 to PassId and row n to field n - 2, so "id3" lands in the second
// field. Rows must therefore be handed back in the order WebFormRows gave them.
TEST_F(WebFormCopy, SaveWritesTheIdsByPositionAndTheTitle)
{
    std::vector<TWebFormRow> rows = WebFormRows(m_copy);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].InputId = QStringLiteral("id%1").arg(i);
    WriteBackWebFormData(rows, QStringLiteral("Sign in"), m_entry);
    EXPECT_EQ(m_entry.LoginId, QStringLiteral("id0"));
    EXPECT_EQ(m_entry.PassId, QStringLiteral("id1"));
    EXPECT_EQ(m_entry.GetFields()[0]->InputId, QStringLiteral("id2"));
    EXPECT_EQ(m_entry.GetFields()[1]->InputId, QStringLiteral("id3"));
    EXPECT_EQ(m_entry.WndTitle, QStringLiteral("Sign in"));
}

TEST_F(WebFormCopy, APageThatNeverLoadedClearsTheTitleButNoRowsKeepIt)
{
    WriteBackWebFormData(WebFormRows(m_copy), QString(), m_entry);
    EXPECT_EQ(m_entry.WndTitle, QString());
    EXPECT_EQ(m_entry.LoginId, QStringLiteral("old-user"));

    // With no user name, password or fields the copy yields no rows, and then the write-back
    // leaves the title alone too.
    TInfo2Item bare;
    bare.WndTitle = QStringLiteral("Kept");
    TInfo2Item bareCopy;
    BuildWebFormCopy(bare, bareCopy);
    WriteBackWebFormData(WebFormRows(bareCopy), QString(), bare);
    EXPECT_EQ(bare.WndTitle, QStringLiteral("Kept"));
}

// The empty first form must keep its place, or later form indexes would shift. The escapes in the
// raw string are JSON escapes, so the value read holds a real quote and a real line break.
TEST(WebPageReader, ReadsTitleFormsAndInputs)
{
    const TWebPage page = ReadWebPage(
        R"({"title":"T","forms":[{"inputs":[]},{"inputs":[{"type":"text","name":"u","value":"a\"</script>\n"}]}]})");
    EXPECT_EQ(page.Title, QStringLiteral("T"));
    ASSERT_EQ(page.Forms.size(), 2u);
    ASSERT_EQ(page.Forms[1].Inputs.size(), 1u);
    EXPECT_EQ(page.Forms[1].Inputs[0].Value.Text(), QStringLiteral("a\"</script>\n"));
}

class WebPageReaderRefuses : public ::testing::TestWithParam<const char*>
{};

// Whatever is wrong with the text, the caller gets the same message. An exception of another type
// isn't caught here and fails the test.
TEST_P(WebPageReaderRefuses, WithTheReadError)
{
    try {
        ReadWebPage(GetParam());
        FAIL() << "read " << GetParam();
    } catch (const ESVException& error) {
        EXPECT_EQ(error.Message(), QString::fromLatin1(kWebPageUnreadable));
    }
}

// Covers empty and cut-off text, a wrong top level, missing forms or inputs, and values of the
// wrong type. One bad part refuses the whole page; it isn't skipped.
INSTANTIATE_TEST_SUITE_P(Bad, WebPageReaderRefuses,
                         ::testing::Values("", "[]", "{\"title\":\"t\"}", "{\"forms\":[1]}", "{\"forms\":[{}]}",
                                           "{\"forms\":[{\"inputs\":[\"x\"]}]}",
                                           "{\"forms\":[{\"inputs\":[{\"name\":3}]}]}", "{\"title\":[],\"forms\":[]}",
                                           "{\"forms\":[]"));

struct TSiteCase
{
    // May lack a scheme, as a user might type it, while Page is a full address.
    const char* Entry;
    const char* Page;
    bool Own;
};

class WebFormSites : public ::testing::TestWithParam<TSiteCase>
{};

TEST_P(WebFormSites, OnlyTheEntrysOwnSiteIsFilledUnasked)
{
    EXPECT_EQ(IsEntrySite(QString::fromLatin1(GetParam().Entry), QUrl(QString::fromLatin1(GetParam().Page))),
              GetParam().Own)
        << GetParam().Entry << " / " << GetParam().Page;
}

// Under https, hosts match when they share a registrable domain, so a sibling subdomain is
// accepted, while two names under co.uk are not. Under http, host and port must be equal, with a
// missing port counting as 80. IP addresses are compared whole, and a page without https is
// refused for an https entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebFormSites,
    ::testing::Values(TSiteCase{"https://www.example.com/login", "https://accounts.example.com/x", true},
                      TSiteCase{"www.example.com", "https://example.com/", true},
                      TSiteCase{"https://example.com", "http://example.com/", false},
                      TSiteCase{"https://example.com", "https://example.org/", false},
                      TSiteCase{"https://shop.example.co.uk", "https://other.co.uk/", false},
                      TSiteCase{"http://example.com/a", "http://example.com:80/b", true},
                      TSiteCase{"http://example.com/a", "http://www.example.com/", false},
                      TSiteCase{"http://127.0.0.1:8080/logon", "http://127.0.0.1:8080/other", true},
                      TSiteCase{"http://127.0.0.1:8080/logon", "http://127.0.0.2:8080/logon", false},
                      TSiteCase{"http://127.0.0.1:8080/logon", "http://127.0.0.1:8081/logon", false},
                      TSiteCase{"https://10.0.0.1/", "https://10.0.0.2/", false},
                      TSiteCase{"https://router/", "https://router/admin", true},
                      TSiteCase{"https://router/", "http://router/admin", false}));

} // namespace
} // namespace sv
