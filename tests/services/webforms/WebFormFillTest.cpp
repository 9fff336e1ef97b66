#include "services/webforms/WebFormFill.h"
#include "services/webforms/JsonSetters.h"
#include "services/webforms/VirtualKeys.h"

#include "core/model/Info2Item.h"
#include "core/xml/XmlParser.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TInputValue
{
    QString Name;
    QString Value;
};

// The name and value of every input of the filled form, in document order.
std::vector<TInputValue> InputValues(const QString& formText)
{
    TXmlParser document;
    document.LoadText(formText);
    std::vector<TInputValue> values;
    for (const auto& form : document.Root()->ChildNodes())
        if (const TXmlNode* inputs = form->GetChildNode(u"fields"))
            for (const auto& input : inputs->ChildNodes())
                values.push_back({input->GetAttribute(u"name"), input->Value});
    return values;
}

QString Form(const QString& inputs)
{
    return QStringLiteral("<forms><form><fields>%1</fields></form></forms>").arg(inputs);
}

QString Input(const char* name, const char* type)
{
    return QStringLiteral("<input name=\"%1\" type=\"%2\"></input>")
        .arg(QLatin1StringView(name), QLatin1StringView(type));
}

struct TFillCase
{
    const char* Behaviour;
    QString Inputs;
    QString Sequence;
    QString LoginId;
    QString PassId;
    QString FieldName; // one custom field when not empty
    QString FieldInputId;
    QStringList Expected; // one value per input
};

class FillWebFormCases : public ::testing::TestWithParam<TFillCase>
{};

TEST_P(FillWebFormCases, FillsTheExpectedInputs)
{
    const TFillCase& testCase = GetParam();
    TInfo2Item entry;
    entry.SetLogin("alice");
    entry.SetPass("s3cret");
    entry.Template = testCase.Sequence;
    entry.LoginId = testCase.LoginId;
    entry.PassId = testCase.PassId;
    if (!testCase.FieldName.isEmpty()) {
        TPswField* field = entry.OwnFields().Add();
        field->Name = testCase.FieldName;
        field->InputId = testCase.FieldInputId;
        field->SetValue("field value");
    }
    QString form = Form(testCase.Inputs);
    FillWebFormData(entry, form);

    const std::vector<TInputValue> values = InputValues(form);
    ASSERT_EQ(values.size(), static_cast<std::size_t>(testCase.Expected.size())) << testCase.Behaviour;
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i].Value, testCase.Expected[static_cast<qsizetype>(i)])
            << testCase.Behaviour << ", input " << values[i].Name.toStdString();
}

const QString kLoginAndPassword = Input("login", "text") + Input("diz", "password");

INSTANTIATE_TEST_SUITE_P(
    Edges, FillWebFormCases,
    ::testing::Values(
        TFillCase{"both identifiers place both and skip the sequence",
                  kLoginAndPassword + Input("other", "text"),
                  {},
                  "login",
                  "diz",
                  {},
                  {},
                  {"alice", "s3cret", ""}},
        TFillCase{"the default sequence fills the first text and the next password input",
                  Input("search", "email") + Input("p", "password") + Input("q", "text"),
                  {},
                  {},
                  {},
                  {},
                  {},
                  {"alice", "s3cret", ""}},
        TFillCase{"the password passes text inputs but the user name never takes a password input",
                  Input("p1", "password") + Input("u", "text") + Input("p2", "password"),
                  {},
                  {},
                  {},
                  {},
                  {},
                  {"", "alice", "s3cret"}},
        TFillCase{"one cursor: the password goes after the user name, not into an earlier input",
                  Input("p1", "password") + Input("u", "text") + Input("t", "text"),
                  "<PASS><USER>",
                  {},
                  {},
                  {},
                  {},
                  {"s3cret", "alice", ""}},
        TFillCase{"a hidden input of the login's name is never set",
                  Input("login", "hidden") + Input("u", "text"),
                  "<TAB>",
                  "login",
                  {},
                  {},
                  {},
                  {"", ""}},
        TFillCase{"tel and url are no candidates of the sequence",
                  Input("t", "tel") + Input("w", "url") + Input("n", "number"),
                  {},
                  {},
                  {},
                  {},
                  {},
                  {"", "", "alice"}},
        TFillCase{"a placed user name makes <USER> a field name",
                  kLoginAndPassword + Input("x", "text"),
                  "<PASS><USER>",
                  "login",
                  {},
                  "USER",
                  {},
                  {"alice", "s3cret", "field value"}},
        TFillCase{"a field token names the entry's field, case ignored",
                  Input("a", "text") + Input("b", "text"),
                  "<Custom Field><TAB><USER>",
                  {},
                  {},
                  "custom field",
                  {},
                  {"field value", "alice"}},
        TFillCase{"an unplaced first field runs the sequence from the first input even when both were placed",
                  kLoginAndPassword + Input("more", "number"),
                  "<Extra>",
                  "login",
                  "diz",
                  "Extra",
                  "missing",
                  {"field value", "s3cret", ""}},
        TFillCase{"a field placed by identifier",
                  kLoginAndPassword + Input("pin", "text"),
                  {},
                  "login",
                  "diz",
                  "Pin",
                  "PIN",
                  {"alice", "s3cret", "field value"}},
        TFillCase{"values without candidates are dropped",
                  Input("only", "text"),
                  "<USER><USER><PASS>",
                  {},
                  {},
                  {},
                  {},
                  {"alice"}},
        TFillCase{"inputs of every form share the cursor",
                  QStringLiteral("%1</fields></form><form><fields>%2").arg(Input("u", "text"), Input("p", "password")),
                  {},
                  {},
                  {},
                  {},
                  {},
                  {"alice", "s3cret"}}),
    [](const ::testing::TestParamInfo<TFillCase>& info) { return std::to_string(info.index); });

TEST(FillWebForm, TypesTheOneTimeCodeIntoTheNextTextInput)
{
    TInfo2Item entry;
    entry.SetLogin("alice");
    entry.Secret = "JBSWY3DPEHPK3PXP";
    entry.Template = "<USER><TAB><TOTP><ENTER>";
    const QString before = entry.GetOTP();
    QString form = Form(Input("u", "text") + Input("code", "text"));
    FillWebFormData(entry, form);
    const QString after = entry.GetOTP();

    const std::vector<TInputValue> values = InputValues(form);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].Value, "alice");
    EXPECT_FALSE(before.isEmpty());
    EXPECT_TRUE(values[1].Value == before || values[1].Value == after);
}

TEST(FillWebForm, ResultIsOneLineWithTheFormKept)
{
    TInfo2Item entry;
    entry.SetLogin("alice");
    QString form =
        QStringLiteral("<forms><form action=\"/in\"><fields>%1</fields></form></forms>").arg(Input("u", "text"));
    FillWebFormData(entry, form);
    EXPECT_FALSE(form.contains(QLatin1Char('\r')));
    EXPECT_FALSE(form.contains(QLatin1Char('\n')));
    EXPECT_TRUE(form.contains(QStringLiteral("action=\"/in\""))) << form.toStdString();
    EXPECT_TRUE(form.contains(QStringLiteral(">alice<"))) << form.toStdString();
}

TEST(SetFormFieldValue, SetsEveryVisibleInputOfTheNameAndReportsIt)
{
    TXmlParser document;
    document.LoadText(Form(Input("Code", "text") + Input("code", "hidden") + Input("CODE", "number")));
    EXPECT_TRUE(SetFormFieldValue(*document.Root(), "code", "42"));
    EXPECT_FALSE(SetFormFieldValue(*document.Root(), "absent", "1"));
    const std::vector<TInputValue> values = InputValues(document.GetText());
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].Value, "42");
    EXPECT_EQ(values[1].Value, "");
    EXPECT_EQ(values[2].Value, "42");
}

TEST(IsTextInputType, KnowsTheFiveTextTypesInAnyCase)
{
    for (const char* type : {"text", "EMAIL", "Password", "tel", "url"})
        EXPECT_TRUE(IsTextInputType(type)) << type;
    for (const char* type : {"number", "hidden", "", "texts"})
        EXPECT_FALSE(IsTextInputType(type)) << type;
}

TEST(JsonSetters, ReplaceInPlaceAndAppendNewMembers)
{
    TJson reply = TJson::parse(R"({"status":0,"url":"old","xml":""})");
    JSONSetString(reply, "url", "https://example.test/");
    JSONSetInteger(reply, "count", 3);
    JSONSetArray(reply, "entries", TJson::array({"a", "b"}));
    JSONSetInteger(reply, "status", 7);
    JSONSetString(reply, "URL", "case counts");
    EXPECT_EQ(reply.dump(), R"({"status":7,"url":"https://example.test/","xml":"","count":3,)"
                            R"("entries":["a","b"],"URL":"case counts"})");
}

TEST(VirtualKeys, TableAndLookup)
{
    ASSERT_EQ(VirtualKeys.size(), 11u);
    EXPECT_STREQ(VirtualKeys.front().Caption, "<TAB>");
    EXPECT_STREQ(VirtualKeys.back().Caption, "<BACKSPACE>");
    const TVirtualKeyRec* left = FindVirtualKey("<arrow_left>");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->bVk, 0x25);
    EXPECT_EQ(left->dwFlags, kKeyEventExtended);
    EXPECT_EQ(FindVirtualKey("<USER>"), nullptr);
}

} // namespace
} // namespace sv
