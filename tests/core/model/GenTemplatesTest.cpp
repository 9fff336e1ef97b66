/*
 * Pins down the stored XML text of a generator template, how that text is read back, and how
 * templates are copied, published and searched in a list. Expected XML is spelled out in full, so
 * a changed element name, order or omission rule shows up here. ChangeEverything and
 * ExpectSameProperties work as a pair: the first moves the settings off their creation values, the
 * second walks the property table to compare two templates. A setting added to TGenTemplate needs
 * a line in ChangeEverything too, or the round trip and copy tests would only compare defaults
 * with defaults.
 */
#include "core/model/GenTemplates.h"

#include "core/common/MemoryStream.h"
#include "core/xml/XmlParser.h"
#include "tests/support/Bytes.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <memory>

namespace sv {
namespace {

QString Xml(const TGenTemplate& item)
{
    QString xml;
    item.SaveToXml(xml);
    return xml;
}

// Every published property, as the published form and AssignTo see them.
void ExpectSameProperties(const TGenTemplate& a, const TGenTemplate& b, bool withId)
{
    for (const auto& property : TGenTemplate::Properties()) {
        // The identifier is skipped on request because AssignTo leaves the target's own one in
        // place.
        if (withId || property.Name != QLatin1StringView("ID")) {
            EXPECT_EQ(property.Get(a), property.Get(b)) << property.Name.data();
        }
    }
}

// Every property away from its creation value.
void ChangeEverything(TGenTemplate& item)
{
    item.ID = "11111111-2222-3333-4444-555555555555";
    item.TemplateName = "PIN & more";
    item.UseOnlyChars = true;
    item.UseOnlyText = "0123456789";
    item.Lower = false;
    // The five positions get the distinct values 1 to 5, so two positions swapped while writing,
    // reading or copying would not go unnoticed.
    item.LowerPos = 1;
    item.Upper = false;
    item.UpperPos = 2;
    item.Numbers = false;
    item.NumbersPos = 3;
    item.Special = false;
    item.SpecialPos = 4;
    item.Additional = true;
    item.AdditionalPos = 5;
    item.AdditionalText = "<>";
    item.ForceDiz = true;
    item.Exclude2 = true;
    item.NoConsecutive = true;
    item.MaxLength = 12;
    item.Rounds = 50;
    item.CheckDictionary = false;
    item.ExcludeChars = "x";
}

TEST(GenTemplateXml, FreshTemplateWritesOnlyItsTagAndTheExcludedCharacters)
{
    TGenTemplate item;
    item.TemplateName = "Standard";
    item.ID = "0A1B2C3D-0000-0000-0000-000000000000";
    // Settings at their creation value are left out, but the excluded characters are written
    // although nobody changed them. Reading turns a missing excludechars element into an empty
    // text, so omitting it would lose the twelve characters.
    EXPECT_EQ(Xml(item),
              QString::fromUtf16(u"<gentemplate name=\"Standard\" id=\"0A1B2C3D-0000-0000-0000-000000000000\">"
                                 u"<excludechars>oO0LlI1,\u00B4`&apos;&quot;</excludechars></gentemplate>"));
}

TEST(GenTemplateXml, WritesEveryChangedSettingInTheStoredOrderUnderItsStoredName)
{
    TGenTemplate item;
    ChangeEverything(item);
    // The stored form differs from the property table: ForceDiz is written as forcepwd, and
    // excludechars comes between exclude2 and noconsecutive, while ExcludeChars is the last entry
    // of the table.
    EXPECT_EQ(Xml(item), "<gentemplate name=\"PIN &amp; more\" id=\"11111111-2222-3333-4444-555555555555\">"
                         "<useonlychars>1</useonlychars><useonlytext>0123456789</useonlytext>"
                         "<lower>0</lower><lowerpos>1</lowerpos><upper>0</upper><upperpos>2</upperpos>"
                         "<numbers>0</numbers><numberspos>3</numberspos><special>0</special><specialpos>4</specialpos>"
                         "<additional>1</additional><additionalpos>5</additionalpos>"
                         "<additionaltext>&lt;&gt;</additionaltext><forcepwd>1</forcepwd><exclude2>1</exclude2>"
                         "<excludechars>x</excludechars><noconsecutive>1</noconsecutive><maxlength>12</maxlength>"
                         "<rounds>50</rounds><checkdictionary>0</checkdictionary></gentemplate>");
}

TEST(GenTemplateXml, NegativeLengthAndEmptyExclusionsAreLeftOut)
{
    TGenTemplate item;
    item.MaxLength = -3;
    item.ExcludeChars.clear();
    // With no setting left to write, the name and id attributes still appear, even empty, and the
    // element keeps a separate closing tag.
    EXPECT_EQ(Xml(item), "<gentemplate name=\"\" id=\"\"></gentemplate>");
}

TEST(GenTemplateXml, ReadsBackEqualInEveryProperty)
{
    TGenTemplate fresh;
    fresh.TemplateName = "Standard";
    fresh.ID = "0A1B2C3D-0000-0000-0000-000000000000";
    TGenTemplate changed;
    ChangeEverything(changed);

    // The fresh template covers settings restored by their absence, the changed one covers
    // settings restored from an element.
    for (const TGenTemplate* written : {&fresh, &changed}) {
        TGenTemplate read;
        // The parsed document is a temporary that lives until the end of this statement, so the
        // root is valid only during the call and LoadFromXml must be done with it by then.
        read.LoadFromXml(*test::ParseXml(Xml(*written))->Root());
        ExpectSameProperties(read, *written, true);
    }
}

TEST(GenTemplateXml, MissingIdGivesNewFingerprintAndMissingTextsBecomeEmpty)
{
    TGenTemplate read;
    // Gives the load something to erase: the text has to end up empty although the XML does not
    // mention it, whereas a number keeps what it held.
    read.AdditionalText = "kept?";
    read.LoadFromXml(
        *test::ParseXml("<gentemplate name=\"n\"><LOWERPOS>abc</LOWERPOS><Rounds>5</Rounds></gentemplate>")->Root());
    // 36 is the length of the usual identifier text, 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(read.ID.size(), 36);
    EXPECT_EQ(read.ExcludeChars, "") << "a missing element is not the creation value";
    EXPECT_EQ(read.AdditionalText, "");
    EXPECT_EQ(read.LowerPos, 20) << "an unreadable number keeps its value";
    EXPECT_EQ(read.Rounds, 5) << "element names ignore case";

    // An empty id attribute counts as missing, and two loads must not come up with the same
    // identifier.
    TGenTemplate other;
    other.LoadFromXml(*test::ParseXml("<gentemplate id=\"\"/>")->Root());
    EXPECT_EQ(other.ID.size(), 36);
    EXPECT_NE(other.ID, read.ID);
}

// One element text with the result expected for each starting value. Equal results mean the text
// was understood; true and false side by side mean it was ignored.
struct BooleanCase
{
    const char* text;
    bool fromTrue;  // read into a true flag
    bool fromFalse; // read into a false flag
};

class GenTemplateBooleans : public ::testing::TestWithParam<BooleanCase>
{};

TEST_P(GenTemplateBooleans, AcceptNumbersAndTrueFalseElseKeepTheValue)
{
    // A single arg call replaces both %1 markers, so the same text reaches a flag that starts true
    // and one that starts false.
    const QString xml = QStringLiteral("<gentemplate><lower>%1</lower><additional>%1</additional></gentemplate>")
                            .arg(QString::fromUtf8(GetParam().text));
    TGenTemplate read; // Lower starts true, Additional false
    read.LoadFromXml(*test::ParseXml(xml)->Root());
    EXPECT_EQ(read.Lower, GetParam().fromTrue);
    EXPECT_EQ(read.Additional, GetParam().fromFalse);
}

// Any reading of -7 as "not 1, so false" would fail here: a nonzero number counts as true. The
// words are matched without regard to case, while "yes" and the empty text leave both flags as
// they were.
INSTANTIATE_TEST_SUITE_P(Texts, GenTemplateBooleans,
                         ::testing::Values(BooleanCase{"0", false, false}, BooleanCase{"1", true, true},
                                           BooleanCase{"-7", true, true}, BooleanCase{"TRUE", true, true},
                                           BooleanCase{"fAlSe", false, false}, BooleanCase{"yes", true, false},
                                           BooleanCase{"", true, false}));

TEST(GenTemplateCopy, AssignToCopiesEverySettingButKeepsTheIdentifier)
{
    TGenTemplate source;
    ChangeEverything(source);
    TGenTemplate target;
    // A recognisable identifier of its own shows that the copy neither takes over the source's nor
    // clears the target's.
    target.ID = "AAAAAAAA-0000-0000-0000-000000000000";
    source.AssignTo(target);
    EXPECT_EQ(target.ID, "AAAAAAAA-0000-0000-0000-000000000000");
    ExpectSameProperties(target, source, false);
}

TEST(GenTemplatePublished, DeclarationOrderAndDefaultsOfThePublishedForm)
{
    QStringList names;
    QStringList withoutDefault;
    for (const auto& property : TGenTemplate::Properties()) {
        names << property.Name;
        // Properties without a default are gathered separately, so both the order and the missing
        // defaults can be compared as one readable line.
        if (!property.HasDefault)
            withoutDefault << property.Name;
    }
    EXPECT_EQ(names.join(','), "ID,TemplateName,UseOnlyChars,UseOnlyText,Lower,LowerPos,Upper,UpperPos,Numbers,"
                               "NumbersPos,Special,SpecialPos,Additional,AdditionalPos,AdditionalText,ForceDiz,"
                               "Exclude2,NoConsecutive,MaxLength,Rounds,CheckDictionary,ExcludeChars");
    EXPECT_EQ(withoutDefault.join(','), "UseOnlyChars,MaxLength");
    // Declared empty while a new template holds twelve characters: the published form keeps them.
    EXPECT_EQ(TGenTemplate::Properties().back().Default, TPropertyValue(QString()));
}

TEST(GenTemplateList, EmptyListWritesNothingAndOtherwiseWrapsTheTemplates)
{
    TGenTemplates list;
    TMemoryStream empty;
    list.SaveToXml(empty);
    // Not even an empty gentemplates element is written, so the stream stays at zero bytes.
    EXPECT_EQ(empty.size(), 0);

    list.Add()->TemplateName = "a";
    list.Add()->TemplateName = "b";
    // Clears the excluded characters so that the expected text shows just the wrapper and the
    // order. The ids stay empty, as Add does not hand out an identifier.
    for (TGenTemplate& item : list)
        item.ExcludeChars.clear();
    TMemoryStream stream;
    list.SaveToXml(stream);
    EXPECT_EQ(test::StreamByteArray(stream), "<gentemplates><gentemplate name=\"a\" id=\"\"></gentemplate>"
                                             "<gentemplate name=\"b\" id=\"\"></gentemplate></gentemplates>");
}

TEST(GenTemplateList, LoadsEveryChildInOrderAndEmptiesWithoutANode)
{
    TGenTemplates list;
    // This entry must be gone afterwards: loading replaces the content of the list and does not
    // append to it.
    list.Add()->TemplateName = "old";
    const auto document =
        test::ParseXml("<gentemplates><gentemplate name=\"a\" id=\"1\"/><other name=\"b\" id=\"2\"/></gentemplates>");
    list.LoadFromXml(document->Root());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->TemplateName, "a");
    EXPECT_EQ(list[1]->TemplateName, "b") << "child names are not checked";
    EXPECT_EQ(list[1]->ID, "2");

    // A null node is a valid argument and means no templates, so it empties the list.
    list.LoadFromXml(nullptr);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(GenTemplateList, FindsByNameAndIdentifierIgnoringCase)
{
    TGenTemplates list;
    TGenTemplate* standard = list.Add();
    standard->TemplateName = "Standard";
    standard->ID = "ABCDEF00-0000-0000-0000-000000000000";
    TGenTemplate* umlaut = list.Add();
    umlaut->TemplateName = QString::fromUtf16(u"\u00C4rger");

    // This pointer was obtained before the second Add, so adding a template must not move those
    // already in the list.
    EXPECT_EQ(list.Find("standard"), standard);
    EXPECT_EQ(list.Find(QString::fromUtf16(u"\u00E4RGER")), umlaut) << "names compare beyond ASCII";
    // Only case is forgiven: a trailing space makes it another name, and below the first eight
    // characters of an identifier do not find it.
    EXPECT_EQ(list.Find("Standard "), nullptr);
    EXPECT_EQ(list.FindById("abcdef00-0000-0000-0000-000000000000"), standard);
    EXPECT_EQ(list.FindById("ABCDEF00"), nullptr);
}

TEST(GenTemplateList, SetItemsAssignsAndKeepsTheIdentifier)
{
    TGenTemplates list;
    TGenTemplate* held = list.Add();
    held->ID = "HELD";
    TGenTemplate incoming;
    ChangeEverything(incoming);
    list.SetItems(0, incoming);
    // SetItems copies into the object already at that index. Pointers to it stay valid, and it
    // keeps its identifier just as with AssignTo.
    EXPECT_EQ(list.GetItems(0), held);
    EXPECT_EQ(held->ID, "HELD");
    EXPECT_EQ(held->TemplateName, "PIN & more");
}

} // namespace
} // namespace sv
