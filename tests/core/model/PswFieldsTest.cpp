/*
 * Covers the list of custom fields of an entry: its XML form, lookups by name, display texts, file
 * lists and the fixed layouts that go with an entry's type. A field holds its value in protected
 * form, reached in plain through SetValue and GetValue, while Value itself is what goes into the
 * XML. SetKind also renames and retypes a field for the standard kinds, so tests that want another
 * name or type set it afterwards. ApplyFieldLayout reshapes an existing list by position and keeps
 * the values.
 */
#include "core/model/PswFields.h"

#include "core/common/Exceptions.h"
#include "core/crypto/StringCipher.h"
#include "core/model/FieldLayouts.h"
#include "core/xml/XmlParser.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(FieldXml, WritesEachAttributeOnlyWhenItAppliesEachFollowedByABlank)
{
    TPswFields fields;
    fields.Add()->Name = "x";
    // Value, input id, visibility, kind and type are still at their defaults and are left out;
    // reading fills them in again.
    EXPECT_EQ(fields.ToXml(), "<customfields><field name=\"x\" /></customfields>");

    TPswField* full = fields.Add();
    full->Value = "stored==";
    full->InputId = "pin";
    full->Visible = false;
    // Has to come before Name and Type_, because setting this kind writes "PASS" and the password
    // type over both.
    full->SetKind(fkPass);
    full->Name = " a<b ";
    full->Type_ = ftProtected;
    // The name loses its outer blanks and has "<" escaped, while the stored value is written as it
    // stands without being protected again.
    EXPECT_EQ(fields.ToXml(), "<customfields><field name=\"x\" /><field name=\"a&lt;b\" value=\"stored==\" "
                              "inputid=\"pin\" visible=\"0\" kind=\"2\" type=\"11\" /></customfields>");
    EXPECT_EQ(TPswFields().ToXml(), "") << "an empty list writes nothing at all";
}

TEST(FieldXml, ReadsBackWhatItWroteWithTheKindStoredAsItIs)
{
    TPswFields fields;
    TPswField* field = fields.Add();
    // The kind sets the name to USER, which the next line replaces. Reading must put the kind back
    // without that renaming, or "Login" would be lost.
    field->SetKind(fkUser);
    field->Name = "Login";
    field->Value = ProtectString("alice");
    field->Visible = false;

    TXmlParser document;
    // LoadFromXml expects the element around customfields, so the written text is wrapped in a
    // parent.
    document.LoadText("<item>" + fields.ToXml() + "</item>");
    TPswFields read;
    read.LoadFromXml(*document.Root());
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read[0]->Name, "Login") << "the kind does not rename a stored field";
    EXPECT_EQ(read[0]->Kind(), fkUser);
    EXPECT_EQ(read[0]->GetValue(), "alice");
    EXPECT_FALSE(read[0]->Visible);
}

TEST(FieldXml, ReadsMissingAndDamagedAttributesAsDefaults)
{
    TXmlParser document;
    // Children count as fields whatever their element name, so "any" is read like "field". An
    // unreadable visible leaves the field shown, and kind 99 and type -1 lie outside their
    // enumerations and fall back to the defaults.
    document.LoadText(R"(<item><customfields><field/><any name="n" visible="x" kind="99" type="-1"/>)"
                      R"(<field type="0x4" visible="0"/></customfields></item>)");
    TPswFields read;
    read.LoadFromXml(*document.Root());
    ASSERT_EQ(read.Count(), 3);
    EXPECT_TRUE(read[0]->Visible);
    EXPECT_EQ(read[1]->Name, "n");
    EXPECT_TRUE(read[1]->Visible);
    EXPECT_EQ(read[1]->Kind(), fkCustom) << "a kind outside the enumeration reads as the default";
    EXPECT_EQ(read[1]->Type_, ftText);
    // Numbers may be written in hexadecimal: 0x4 is read as 4, the number type.
    EXPECT_EQ(read[2]->Type_, ftNumber);
    EXPECT_FALSE(read[2]->Visible);
}

TEST(Fields, LookupsIgnoreCaseAndAnEmptyInputIdFindsNothing)
{
    TPswFields fields;
    fields.Add()->Name = "note";
    fields.Add()->Name = "Note (2)";
    fields.Add()->Name = "Empty";
    // "note" and "Note (2)" are both taken when case is ignored, so counting goes on to 3. A free
    // name comes back unchanged.
    EXPECT_EQ(fields.GetUniqueItemName("Note"), "Note (3)");
    EXPECT_EQ(fields.GetUniqueItemName("Other"), "Other");
    EXPECT_EQ(fields.IndexOf("NOTE"), 0);
    // These fields all have an empty input id, yet searching for an empty one must not return the
    // first of them.
    EXPECT_EQ(fields.FindByInputId(""), nullptr);
    EXPECT_TRUE(fields[0]->IsThisNameExists("EMPTY"));
    EXPECT_FALSE(fields[0]->IsThisNameExists("note")) << "the field itself does not count";
    // The line break also follows the last name, so the text does not end with "Empty" itself.
    EXPECT_EQ(fields.FieldNames(), "note\r\nNote (2)\r\nEmpty\r\n");
    try {
        fields.GetField("missing");
        FAIL();
    } catch (const ESVException& error) {
        EXPECT_EQ(error.Message(), "Field \"missing\" not found.");
    }
}

TEST(Fields, StandardKindsNameAndTypeTheField)
{
    struct TKindCase
    {
        TFieldKind Kind;
        const char* Name;
        TFieldType Type;
    };
    for (const auto& [kind, name, type] :
         {TKindCase{fkUser, "USER", ftText}, TKindCase{fkPass, "PASS", ftPassword}, TKindCase{fkURL, "URL", ftURL},
          TKindCase{fkComments, "COMMENTS", ftMemo}, TKindCase{fkImportance, "IMPORTANCE", ftNumber},
          TKindCase{fkExpiryDate, "EDATE", ftDate}, TKindCase{fkCategory, "CATEGORY", ftText},
          TKindCase{fkTags, "TAGS", ftText}, TKindCase{fkCustom, "mine", ftEmail}}) {
        TPswField field;
        // Name and type start away from the standard values, so a kind that sets just one of them
        // would be noticed. The custom kind has to leave both alone.
        field.Name = "mine";
        field.Type_ = ftEmail;
        field.SetKind(kind);
        EXPECT_EQ(field.Name, name);
        EXPECT_EQ(field.Type_, type);
    }
}

TEST(Fields, DisplayTextsOfDatesCardsAndIbans)
{
    TPswField field;
    field.Type_ = ftDate;
    // Zero, the largest 32-bit number, a negative number and plain text are all taken as no date
    // and shown as empty.
    for (const char* none : {"0", "2147483647", "-3", "soon"}) {
        field.SetValue(none);
        EXPECT_EQ(field.AsString(), "") << none;
    }
    field.SetValue("45658");
    // The exact text is left open, so the test does not tie the display to one date format.
    EXPECT_FALSE(field.AsString().isEmpty());
    field.Type_ = ftCardNumber;
    field.SetValue("4111111111111111");
    EXPECT_EQ(field.AsString(), "4111 1111 1111 1111");
    field.Type_ = ftIBAN;
    field.SetValue("DE89370400440532013000");
    // Groups of four from the left, with the rest in a shorter last group: 22 characters give five
    // groups and "00".
    EXPECT_EQ(field.AsString(), "DE89 3704 0044 0532 0130 00");
}

TEST(Fields, FileListsKeepFolderAndName)
{
    TPswFields fields;
    // Each line is trimmed and cut after its last slash of either kind: the folder, slash
    // included, becomes the value and the rest the name.
    fields.AddFiles("  C:\\docs\\a.txt\r\n/home/u/b.pdf\r\nplain.txt\r\n");
    ASSERT_EQ(fields.Count(), 3);
    EXPECT_EQ(fields[0]->Name, "a.txt");
    EXPECT_EQ(fields[0]->GetValue(), "C:\\docs\\");
    EXPECT_EQ(fields[1]->GetValue(), "/home/u/");
    // The folder and name are put together again. A file without a folder gets a backslash in
    // front, so "plain.txt" does not come back exactly as it was given.
    EXPECT_EQ(fields.GetFiles(), "C:\\docs\\a.txt\r\n/home/u/b.pdf\r\n\\plain.txt\r\n");
}

TEST(FieldLayouts, ChangingTheTypeKeepsValuesAndCutsOrFills)
{
    TPswFields fields;
    ApplyFieldLayout(fields, icIdentity);
    ASSERT_EQ(fields.Count(), 17);
    fields[0]->SetValue("first");
    fields[13]->SetValue("birthday");
    EXPECT_EQ(fields[13]->Type_, ftDate);

    // Cuts 17 fields to one. Position decides what survives: field 0 keeps its value under a new
    // name and type, and the birthday at 13 is dropped.
    ApplyFieldLayout(fields, icInformation);
    ASSERT_EQ(fields.Count(), 1);
    EXPECT_EQ(fields[0]->Name, "IDS_InformationText");
    EXPECT_EQ(fields[0]->Type_, ftMemo);
    EXPECT_EQ(fields[0]->GetValue(), "first");
}

TEST(FieldLayouts, CustomFieldsBecomeTheFirstFixedFields)
{
    TPswFields fields;
    for (const char* value : {"a", "b", "c"}) {
        TPswField* field = fields.Add();
        field->Name = QString("custom %1").arg(value);
        field->SetValue(value);
    }
    ApplyFieldLayout(fields, icPassword);
    EXPECT_EQ(fields.Count(), 3) << "types without a layout leave the list as it is";
    EXPECT_EQ(fields[0]->Name, "custom a");

    // The three custom fields are taken over as the first three of ten, in order, with new names
    // and their old values; seven empty ones are added.
    ApplyFieldLayout(fields, icCreditCard);
    ASSERT_EQ(fields.Count(), 10);
    const QStringList names{"IDS_CardType", "IDS_CardHolder", "IDS_CardNumber"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fields[i]->Name, names[i]);
        EXPECT_EQ(fields[i]->GetValue(), QString(QChar('a' + i)));
    }
    EXPECT_EQ(fields[0]->Type_, ftNumber);
    EXPECT_EQ(fields[1]->Type_, ftText) << "the holder keeps its type";
    EXPECT_EQ(fields[9]->Name, "IDS_CardPIN");
}

struct LayoutCase
{
    TInfoClass InfoClass;
    int Count;
    // Index of a field that must be hidden, or -1 to skip that check.
    int HiddenIndex;
};

class FixedLayouts : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P(FixedLayouts, HaveTheirCountAndHiddenFields)
{
    TPswFields fields;
    // Starting with 12 fields makes the shorter layouts cut and the longer ones, with 13 and 17,
    // add.
    for (int i = 0; i < 12; ++i)
        fields.Add();
    ApplyFieldLayout(fields, GetParam().InfoClass);
    EXPECT_EQ(fields.Count(), GetParam().Count);
    if (GetParam().HiddenIndex >= 0) {
        EXPECT_FALSE(fields[GetParam().HiddenIndex]->Visible);
    }
    for (const TPswField& field : fields)
        EXPECT_TRUE(field.Name.startsWith("IDS_")) << field.Name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, FixedLayouts,
                         ::testing::Values(LayoutCase{icCreditCard, 10, -1}, LayoutCase{icLicense, 13, -1},
                                           LayoutCase{icIdentity, 17, -1}, LayoutCase{icInformation, 1, -1},
                                           LayoutCase{icECCard, 10, 9}, LayoutCase{icDocument, 3, 0},
                                           LayoutCase{icPuTTy, 4, 0}, LayoutCase{icTeamViewer, 1, 0},
                                           LayoutCase{icPasskey, 7, 6}));

} // namespace
} // namespace sv
