/*
 * Checks how a typing sequence is split into steps of text, key, pause and clear. The sequence is
 * cut first and values are put in afterwards, so a value can't bring in keys, pauses or clears of
 * its own. Tables of cases cover the language and hostile-looking values; further tests cover the
 * key table, the entry's own sequence with its fallbacks, and the rows shown by the editor, which
 * keep the tokens. Steps are compared as short texts made by Describe.
 */
#include "entries/core/SequenceSteps.h"

#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "platform/x11/X11Keys.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sv {
namespace {

// A step as one short text, so that a whole sequence compares as one list: "T:text", "K:<TAB>",
// "P:500", "C".
QString Describe(const TSequenceStep& step)
{
    // There is no default label, so that compilers which warn about unhandled enumerators point
    // here when a kind is added.
    switch (step.Kind) {
    case TSequenceStepKind::Text:
        return QStringLiteral("T:") + step.Text.Text();
    case TSequenceStepKind::Key:
        return QStringLiteral("K:") + QLatin1StringView(step.Key->Caption);
    case TSequenceStepKind::Pause:
        return QStringLiteral("P:%1").arg(step.Milliseconds);
    case TSequenceStepKind::Clear:
        return QStringLiteral("C");
    }
    return {};
}

QStringList Describe(const std::vector<TSequenceStep>& steps)
{
    QStringList described;
    for (const TSequenceStep& step : steps)
        described << Describe(step);
    return described;
}

// A name and value as plain strings; ValuesOf turns them into a TSequenceField, whose value has to
// go through Assign.
struct TField
{
    QString Name;
    QString Value;
};

// One run of SplitSequence: the sequence, the values it may insert and the steps as Describe
// writes them. An empty Expected means that no step is left.
struct TSequenceCase
{
    const char* Behaviour;
    QString Sequence;
    QString UserName;
    QString Password;
    std::vector<TField> Fields;
    QStringList Expected;
};

// GoogleTest finds this operator and names the case by its behaviour in failure output.
std::ostream& operator<<(std::ostream& out, const TSequenceCase& testCase)
{
    return out << testCase.Behaviour;
}

TSequenceValues ValuesOf(const TSequenceCase& testCase)
{
    TSequenceValues values;
    values.UserName.Assign(testCase.UserName);
    values.Password.Assign(testCase.Password);
    for (const TField& field : testCase.Fields) {
        // The reference holds until the next emplace_back, which may move the elements, so each
        // field is filled within its own round.
        TSequenceField& added = values.Fields.emplace_back();
        added.Name = field.Name;
        added.Value.Assign(field.Value);
    }
    return values;
}

class SequenceCases : public ::testing::TestWithParam<TSequenceCase>
{};

TEST_P(SequenceCases, GivesTheExpectedSteps)
{
    const TSequenceCase& testCase = GetParam();
    EXPECT_EQ(Describe(SplitSequence(testCase.Sequence, ValuesOf(testCase))), testCase.Expected) << testCase.Behaviour;
}

// An entry without a sequence gives the same steps when the caller's default is empty too; see
// WithoutASequencePlaysTheDefaultOne.
const QString kDefault = QStringLiteral("<USER><TAB><PASS><ENTER>");

// A cut falls between ">" and "<" and at line ends, and a token acts as a key when it is the whole
// step: "x><TAB>" gives two steps, "x<TAB>" one text. A delay takes over its whole step, so the
// "x" of "x<delay=200>" is lost. In "a=1<DELAY=500>" the number would be "1<DELAY=500", which is
// none, hence P:0. The range is 1 to 30000; anything else gives a pause of 0, not typed text. The
// literals around \x03 are split because "b" would extend the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Language, SequenceCases,
    ::testing::Values(
        TSequenceCase{"the default sequence types, tabs, types and presses Enter",
                      kDefault,
                      "alice",
                      "s3cret",
                      {},
                      {"T:alice", "K:<TAB>", "T:s3cret", "K:<ENTER>"}},
        TSequenceCase{"an empty user name leaves out the first step",
                      kDefault,
                      "",
                      "s3cret",
                      {},
                      {"K:<TAB>", "T:s3cret", "K:<ENTER>"}},
        TSequenceCase{"a delay in mixed case pauses", "<DeLaY=500>", "", "", {}, {"P:500"}},
        TSequenceCase{
            "delays at both ends of the range pause", "<DELAY=1><DELAY=30000>", "", "", {}, {"P:1", "P:30000"}},
        TSequenceCase{"delays out of range or not numbers pause not at all and type nothing",
                      "<DELAY=0><DELAY=30001><DELAY=abc><DELAY=-5><DELAY=>",
                      "",
                      "",
                      {},
                      {"P:0", "P:0", "P:0", "P:0", "P:0"}},
        TSequenceCase{"a delay anywhere in a step makes it a pause", "x<delay=200>", "", "", {}, {"P:200"}},
        TSequenceCase{
            "the number of a delay lies between the first = and the first >", "a=1<DELAY=500>", "", "", {}, {"P:0"}},
        TSequenceCase{"a key token in small letters presses its key", "<tab>", "", "", {}, {"K:<TAB>"}},
        TSequenceCase{"a key token with a blank after it is typed", "<TAB> ", "", "", {}, {"T:<TAB> "}},
        TSequenceCase{"text followed directly by a key token is one text step", "x<TAB>", "", "", {}, {"T:x<TAB>"}},
        TSequenceCase{"text ending in > before a token is cut there", "x><TAB>", "", "", {}, {"T:x>", "K:<TAB>"}},
        TSequenceCase{"clear acts as a whole step in any case", "<clear><CLEAR>x", "", "", {}, {"C", "T:<CLEAR>x"}},
        TSequenceCase{"value tokens work inside a longer step", "id: <user>!", "alice", "", {}, {"T:id: alice!"}},
        TSequenceCase{"text steps keep their blanks", " a  b ", "", "", {}, {"T: a  b "}},
        TSequenceCase{"an unknown token stays literal", "<NOPE>", "", "", {}, {"T:<NOPE>"}},
        TSequenceCase{
            "steps of blanks and control characters only are left out", "<USER><PASS>", " \t", "\x01", {}, {}},
        TSequenceCase{"a no-break space is no blank",
                      "<USER>",
                      QString(QChar(0xA0)),
                      "",
                      {},
                      {QStringLiteral("T:") + QChar(0xA0)}},
        TSequenceCase{"a memo of two lines types two steps without the line break",
                      "<Memo>",
                      "",
                      "",
                      {{"Memo", "first\r\nsecond"}},
                      {"T:first", "T:second"}},
        TSequenceCase{"field names are compared ignoring case", "<mEmO>", "", "", {{"Memo", "m"}}, {"T:m"}},
        TSequenceCase{"the user name goes in before a field of the same name",
                      "<USER>",
                      "alice",
                      "",
                      {{"USER", "field"}},
                      {"T:alice"}},
        TSequenceCase{
            "the first of two fields of one name goes in", "<F>", "", "", {{"F", "one"}, {"F", "two"}}, {"T:one"}},
        TSequenceCase{
            "lines of the sequence end at CR, LF and CR LF", "a\rb\nc\r\nd", "", "", {}, {"T:a", "T:b", "T:c", "T:d"}},
        TSequenceCase{"U+0003 in the sequence's own text types CR LF",
                      "a\x03"
                      "b",
                      "",
                      "",
                      {},
                      {"T:a\r\nb"}}));

// Values go in after the cutting and are not scanned again, so "<TAB>" as a password is typed as
// five characters. Line breaks and U+0003 in a value still split the text, but press nothing. The
// last case shows both origins: the LF in the value "a\nb" cuts "[<USER>]" into "[a" and "b]",
// while the U+0003 of the sequence itself becomes CR LF at the end. Fields are looked up before
// keys, so a field named TAB replaces the key, even when its value is empty and nothing remains.
INSTANTIATE_TEST_SUITE_P(
    Injection, SequenceCases,
    ::testing::Values(
        TSequenceCase{"values that look like tokens are typed",
                      kDefault,
                      "a<PASS>b",
                      "<TAB>",
                      {},
                      {"T:a<PASS>b", "K:<TAB>", "T:<TAB>", "K:<ENTER>"}},
        TSequenceCase{"a line break in a value cuts it but presses no key",
                      "<Note>",
                      "",
                      "",
                      {{"Note", "x\r\n<ENTER>"}},
                      {"T:x", "T:<ENTER>"}},
        TSequenceCase{"U+0003 in a value cuts it without Enter",
                      "<PASS>",
                      "",
                      "a\x03"
                      "b",
                      {},
                      {"T:a", "T:b"}},
        TSequenceCase{
            "a delay token in a value is typed, not waited", "<PASS>", "", "<DELAY=500>", {}, {"T:<DELAY=500>"}},
        TSequenceCase{"clear in a value is typed", "<USER>", "<CLEAR>", "", {}, {"T:<CLEAR>"}},
        TSequenceCase{"an inserted value is never searched for tokens", "<USER>", "<F>", "", {{"F", "x"}}, {"T:<F>"}},
        TSequenceCase{"a field named like a key token is substituted",
                      "<ARROW_LEFT>",
                      "",
                      "",
                      {{"ARROW_LEFT", "left"}},
                      {"T:left"}},
        TSequenceCase{
            "a field named like a key token with an empty value gives no key", "<tab>", "", "", {{"TAB", ""}}, {}},
        TSequenceCase{
            "the value and own text of one step stay one step", "[<USER>]\x03", "a\nb", "", {}, {"T:[a", "T:b]\r\n"}}));

TEST(SequenceKeys, EveryKeyTokenPressesItsRowWithItsKeySymbol)
{
    for (const TVirtualKeyRec& row : VirtualKeys) {
        // Lower case makes the lookup prove that it ignores case for each row.
        const std::vector<TSequenceStep> steps = SplitSequence(QString::fromLatin1(row.Caption).toLower(), {});
        ASSERT_EQ(steps.size(), 1u) << row.Caption;
        EXPECT_EQ(steps[0].Kind, TSequenceStepKind::Key) << row.Caption;
        // The step points into the VirtualKeys table itself, so two rows with captions equal but
        // for case would fail here.
        EXPECT_EQ(steps[0].Key, &row) << row.Caption;
        EXPECT_NE(steps[0].KeySym, 0u) << row.Caption;
        // A key without a symbol gives 0 on both sides; the check above keeps that from passing.
        EXPECT_EQ(steps[0].KeySym, x11::VirtualKeyToKeySym(row.bVk).value_or(0)) << row.Caption;
    }
}

TEST(SequenceKeys, ArrowsAreExtendedKeys)
{
    const std::vector<TSequenceStep> steps = SplitSequence(u"<ARROW_LEFT><TAB>", {});
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].Key->dwFlags, kKeyEventExtended);
    EXPECT_EQ(steps[0].KeySym, 0xFF51u); // Left
    EXPECT_EQ(steps[1].Key->dwFlags, 0u);
    EXPECT_EQ(steps[1].KeySym, 0xFF09u); // Tab
}

// An entry with a login, a password and one field of its own. Template and Secret are left unset,
// so each test sets what it is about.
class SequenceOfEntry : public ::testing::Test
{
protected:
    SequenceOfEntry()
    {
        entry.SetLogin("alice");
        entry.SetPass("s3cret");
        TPswField* field = entry.OwnFields().Add();
        field->Name = QStringLiteral("PIN");
        field->SetValue(QStringLiteral("1234"));
    }

    TInfo2Item entry;
};

TEST_F(SequenceOfEntry, PlaysItsOwnSequenceWithItsValues)
{
    // The entry's own sequence wins: the "<PASS>" passed as default must leave no trace in the
    // steps.
    entry.Template = QStringLiteral("<PIN><ENTER><USER>");
    EXPECT_EQ(Describe(SplitSequence(entry, QStringLiteral("<PASS>"))),
              QStringList({"T:1234", "K:<ENTER>", "T:alice"}));
}

TEST_F(SequenceOfEntry, WithoutASequencePlaysTheDefaultOne)
{
    // Fallback goes in two stages: the caller's default first, and the built-in sequence when that
    // is empty as well.
    EXPECT_EQ(Describe(SplitSequence(entry, QStringLiteral("<PASS>"))), QStringList({"T:s3cret"}));
    EXPECT_EQ(Describe(SplitSequence(entry, QString())), QStringList({"T:alice", "K:<TAB>", "T:s3cret", "K:<ENTER>"}));
}

TEST_F(SequenceOfEntry, AOneTimeCodeWithoutASecretIsLeftOut)
{
    // Without a secret the token yields empty text, and a step without text is dropped; Enter
    // remains.
    entry.Template = QStringLiteral("<TOTP><ENTER>");
    EXPECT_EQ(Describe(SplitSequence(entry, {})), QStringList({"K:<ENTER>"}));
}

TEST_F(SequenceOfEntry, AOneTimeCodeIsTypedWhenTheEntryHasASecret)
{
    entry.Secret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
    entry.Template = QStringLiteral("<totp>");
    const std::vector<TSequenceStep> steps = SplitSequence(entry, {});
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].Kind, TSequenceStepKind::Text);
    // The code changes with the clock, so its length is compared and not its digits.
    EXPECT_EQ(steps[0].Text.Text().size(), entry.TotpDigits);
}

// The editor's rows are the tokens as written, with no values needed and no step kinds told apart.
struct TEditorCase
{
    QString Sequence;
    QStringList Expected;
};

class SequenceEditorCases : public ::testing::TestWithParam<TEditorCase>
{};

TEST_P(SequenceEditorCases, ShowsTheStepsUnsubstituted)
{
    EXPECT_EQ(SequenceEditorSteps(GetParam().Sequence), GetParam().Expected) << GetParam().Sequence.toStdString();
}

// Cutting works as for typing: in "x<TAB> y><DELAY=5>" the first ">" is followed by a blank, so
// the one cut is before the delay. Blanks around the whole sequence go, but an empty line between
// steps stays as an empty row, unlike in SplitSequence, which leaves out steps of nothing but
// blanks.
INSTANTIATE_TEST_SUITE_P(Rows, SequenceEditorCases,
                         ::testing::Values(TEditorCase{"", {}}, TEditorCase{"   ", {}},
                                           TEditorCase{"<USER><TAB><PASS><ENTER>",
                                                       {"<USER>", "<TAB>", "<PASS>", "<ENTER>"}},
                                           TEditorCase{"x<TAB> y><DELAY=5>", {"x<TAB> y>", "<DELAY=5>"}},
                                           TEditorCase{"  <A>\r\n\r\n<B>  ", {"<A>", "", "<B>"}}));

} // namespace
} // namespace sv
