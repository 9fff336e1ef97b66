/*
 * Reads inner documents given as text into a database and checks what each element turns into:
 * defaults for missing or unreadable values, number formats, rights, field layouts and the nesting
 * limit. Most tests wrap their items with Entries, read them through test::ReadInner and look at
 * the resulting objects. Values set before reading show what a document without them leaves alone
 * and what it clears. The last suite reads each entry form a second time from an XML tree and
 * compares what both databases write out again.
 */
#include "tests/core/document/InnerDocumentSupport.h"

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::ReadInner;

// The items are inserted as markup without escaping, so a caller must write special characters as
// entities.
QString Entries(const QString& items)
{
    return QStringLiteral("<passwords>") + items + QStringLiteral("</passwords>");
}

// Uses EXPECT because ASSERT needs a function without a return value. A wrong count is reported
// and the test goes on, so the list must hold at least one item. The reference belongs to the
// database and ends with it.
TInfo2Item& OnlyEntry(const TPassFile& database)
{
    EXPECT_EQ(database.Passwords().Count(), 1);
    return *database.Passwords()[0];
}

// The four entries cover the choices: a password gives the default sequence, neither password nor
// link gives none, a link alone gives the default again, and a sequence stored in the document
// wins over it.
TEST(InnerDocumentReader, DefaultSequenceReturnsOnlyForEntriesWithPasswordOrLink)
{
    TPassFile database;
    ReadInner(database,
              Entries(QStringLiteral("<item><password>P</password></item>"
                                     "<item><description>no password</description></item>"
                                     "<item><islink>1</islink><linkeditem>M</linkeditem></item>"
                                     "<item><password>P</password><template>&lt;PASS&gt;</template></item>")));
    ASSERT_EQ(database.Passwords().Count(), 4);
    EXPECT_EQ(database.Passwords()[0]->Template, kDefaultSequence);
    EXPECT_EQ(database.Passwords()[1]->Template, QString());
    EXPECT_EQ(database.Passwords()[2]->Template, kDefaultSequence);
    EXPECT_EQ(database.Passwords()[3]->Template, QStringLiteral("<PASS>"));
}

// Missing, empty and unreadable values take each element's default; times missing become the
// moment of reading.
TEST(InnerDocumentReader, MissingAndUnreadableValuesTakeTheirDefaults)
{
    TPassFile database;
    // The two readings of the clock enclose the load, so a time made up during it can be checked
    // without knowing it exactly.
    const TDateTime before = Now();
    ReadInner(database, Entries(QStringLiteral("<item><type>99</type><lastmodified>0,5</lastmodified>"
                                               "<expirydate>-3</expirydate><autocompletemethod>x</autocompletemethod>"
                                               "<importance>high</importance><fingerprint></fingerprint>"
                                               "<secondeye>yes</secondeye><imageindex>-7</imageindex></item>")));
    const TDateTime after = Now();
    const TInfo2Item& item = OnlyEntry(database);
    // Type 99 is no known class and falls back to a password entry.
    EXPECT_EQ(item.InfoClass(), icPassword);
    // The stored 0,5 is a number, yet it is replaced by the time of reading just like a missing
    // value.
    EXPECT_GE(item.CDate(), before);
    EXPECT_LE(item.CDate(), after);
    EXPECT_GE(item.Created, before);
    EXPECT_GE(item.LastAccessed, before);
    // A negative expiry date means none, not a date long past that would show the entry as
    // expired.
    EXPECT_EQ(item.EDate, kNoExpiry);
    EXPECT_EQ(item.ACM, acDefault);
    EXPECT_EQ(item.Importance, 1);
    EXPECT_EQ(item.FingerPrint.size(), 36);
    // The word yes is not among the accepted forms of true.
    EXPECT_FALSE(item.SecondEye);
    // Negative numbers are kept here: -7 is readable, so no default replaces it.
    EXPECT_EQ(item.ImageIndex, -7);
    // From here on the document has no elements at all, so these are the defaults for absence, not
    // for bad text.
    EXPECT_EQ(item.KeepHistory, 2);
    EXPECT_EQ(item.TotpDigits, 6);
    EXPECT_EQ(item.TotpPeriod, 30);
    EXPECT_EQ(item.UseTabs, 161u);
}

// Covers the accepted forms: the word in capitals, a number other than 1, and 0 as the plain
// false.
TEST(InnerDocumentReader, BooleansAreTrueForNonZeroNumbersOrTheWordTrue)
{
    TPassFile database;
    ReadInner(database, Entries(QStringLiteral("<item><safemode>TRUE</safemode><donotaddon>2</donotaddon>"
                                               "<markassafe>0</markassafe></item>")));
    const TInfo2Item& item = OnlyEntry(database);
    EXPECT_TRUE(item.SafeMode);
    EXPECT_TRUE(item.DoNotAddon);
    EXPECT_FALSE(item.MarkAsSafe);
}

// The entry is newer than its folder, 200 against 100. If filling the folder raised its time, it
// would read as 200 and seem changed merely by opening the database.
TEST(InnerDocumentReader, EntryTimeDoesNotRaiseItsFolder)
{
    TPassFile database;
    ReadInner(database, Entries(QStringLiteral("<group name=\"F\" fingerprint=\"G\" lastmod=\"100\" >"
                                               "<item><lastmodified>200</lastmodified></item></group>")));
    const TInfo2Item& folder = OnlyEntry(database);
    EXPECT_TRUE(folder.IsGroup);
    EXPECT_EQ(folder.CDate(), 100);
    ASSERT_EQ(folder.SubItems().Count(), 1);
    EXPECT_EQ(folder.SubItems()[0]->CDate(), 200);
}

// The name attribute makes the folder, not the element's own name, so even an unknown element
// counts. Having no children is no error and leaves an empty list.
TEST(InnerDocumentReader, ElementWithNameAttributeAndNoChildrenIsAnEmptyFolder)
{
    TPassFile database;
    ReadInner(database, Entries(QStringLiteral("<anything name=\"Empty\" />")));
    const TInfo2Item& folder = OnlyEntry(database);
    EXPECT_TRUE(folder.IsGroup);
    EXPECT_EQ(folder.ID, QStringLiteral("Empty"));
    EXPECT_TRUE(folder.SubItems().IsEmpty());
    EXPECT_EQ(folder.FingerPrint, QString()); // a folder keeps what it was given
    EXPECT_EQ(folder.ImageIndex, -1);
    EXPECT_EQ(folder.EDate, kNoExpiry);
}

// Amount counts ten-thousandths as a whole number, so 12,50 is 125000.
struct AmountText
{
    const char* Text;
    std::int64_t Amount;
};

class TanAmountsRead : public ::testing::TestWithParam<AmountText>
{};

TEST_P(TanAmountsRead, GiveTheNearestTenThousandth)
{
    TPassFile database;
    ReadInner(database, Entries(QStringLiteral("<item><tans><tan><number>7</number><value>V</value><amount>") +
                                QLatin1StringView(GetParam().Text) + QStringLiteral("</amount></tan></tans></item>")));
    const TTANItems& tans = OnlyEntry(database).TANs();
    ASSERT_EQ(tans.Count(), 1);
    EXPECT_EQ(tans[0]->SNumber, QStringLiteral("7"));
    EXPECT_EQ(tans[0]->Value, QStringLiteral("V"));
    EXPECT_EQ(tans[0]->Amount, GetParam().Amount);
}

// Leading blanks are skipped and the decimal sign is the comma, so 12.50 is unreadable and gives
// 0. 0,00005 is half a unit and comes out as 1. 1E300 times 10000 is far beyond 64 bits and gives
// 0 instead of an overflowed number.
INSTANTIATE_TEST_SUITE_P(Texts, TanAmountsRead,
                         ::testing::Values(AmountText{"   12,50", 125000}, AmountText{"0,00005", 1},
                                           AmountText{"12.50", 0}, AmountText{"", 0}, AmountText{"1E300", 0},
                                           AmountText{"-1,5", -15000}));

// The mask has 32 bits but may be written as a signed number: 4294967296 - 922369 is 4294044927,
// which is FFF1ECFF in hexadecimal. A reader that took only unsigned text would lose the rights.
TEST(InnerDocumentReader, DefaultMaskWrittenAsNegativeNumberReadsBack)
{
    TPassFile database;
    ReadInner(database, QStringLiteral("<passwords /><accesspermissions>"
                                       "<permission id=\"P\" attr=\"-922369\" sealstatus=\"3\" >"
                                       "<validfrom>10</validfrom><iar>A=1\r\nB=2</iar></permission>"
                                       "<permission id=\"Q\" /></accesspermissions>"));
    ASSERT_EQ(database.AccessPermissions().Count(), 2);
    const TPWDAccessRights& first = *database.AccessPermissions()[0];
    EXPECT_EQ(first.Attr, 0xFFF1ECFFu);
    EXPECT_EQ(first.SealStatus, 3);
    EXPECT_EQ(first.ValidFrom, 10);
    // The list is one text with a line for each right, split at the line ends.
    EXPECT_EQ(first.ItemAllowRights, QStringList({QStringLiteral("A=1"), QStringLiteral("B=2")}));
    // Missing masks are 0, not the default a new permission starts with.
    EXPECT_EQ(database.AccessPermissions()[1]->Attr, 0u);
}

TEST(InnerDocumentReader, PolicyAndSharingAttributesThatAreMissingKeepTheCurrentValues)
{
    TPassFile database;
    // These presets let the test tell an attribute left out from one that was read. The document
    // gives only the two active attributes, so everything else must come through the load
    // untouched.
    database.PolicyMinLength = 14;
    database.PolicyExcludeBadChars = QStringLiteral("xyz");
    database.Channels = 1;
    database.MaxOpen = 5;
    database.AccessRights = 7;
    ReadInner(database, QStringLiteral("<passwords /><policyforce active=\"0\"/><sharedsecrets />"
                                       "<accesspolicy active=\"1\"/>"));
    EXPECT_FALSE(database.PolicyForce);
    EXPECT_EQ(database.PolicyMinLength, 14);
    EXPECT_EQ(database.PolicyExcludeBadChars, QStringLiteral("xyz"));
    EXPECT_EQ(database.Channels, 1);
    EXPECT_EQ(database.MaxOpen, 5);
    EXPECT_TRUE(database.AccessPolicy);
    EXPECT_EQ(database.AccessRights, 7u);

    // Present but empty is a value: it clears the text, where leaving the attribute out in the
    // first load kept it.
    ReadInner(database, QStringLiteral("<passwords /><policyforce badchars=\"\"/>"));
    EXPECT_EQ(database.PolicyExcludeBadChars, QString());
}

// Two rules meet here when an element is missing. Favorites, the information classes and the
// logging switch keep what the database held, while templates, icons, old passwords and global
// fields are emptied, and the owner is cleared. Moving a value from one group to the other changes
// what an older document does to a database already in use.
TEST(InnerDocumentReader, MissingListsStayWhileMissingCollectionsEmpty)
{
    TPassFile database;
    database.Favorites = {QStringLiteral("F")};
    database.GenTemplates().Add()->TemplateName = QStringLiteral("T");
    database.IconItems().Add()->Name = QStringLiteral("I");
    database.MPHistoryItems().AddNew(u"old", 5);
    database.GlobalFields().Add()->Name = QStringLiteral("G");
    database.InfoClasses = 5;
    database.OwnerID = QStringLiteral("O");
    database.LogAcess = true;
    ReadInner(database,
              QStringLiteral("<passwords /><sitestoignore>b.example\r\na.example\r\na.EXAMPLE</sitestoignore>"));
    EXPECT_EQ(database.Favorites, QStringList{QStringLiteral("F")});
    // Three lines become two: the list is sorted, and a.EXAMPLE is dropped as a repetition of
    // a.example regardless of case.
    EXPECT_EQ(database.SitesToIgnore.Items(), QStringList({QStringLiteral("a.example"), QStringLiteral("b.example")}));
    EXPECT_TRUE(database.GenTemplates().IsEmpty());
    EXPECT_TRUE(database.IconItems().IsEmpty());
    EXPECT_TRUE(database.MPHistoryItems().IsEmpty());
    EXPECT_TRUE(database.GlobalFields().IsEmpty());
    EXPECT_EQ(database.InfoClasses, 5u);
    EXPECT_EQ(database.OwnerID, QString());
    EXPECT_TRUE(database.LogAcess);
}

// A credit card has a fixed field layout, so stored fields give their values by position but not
// their names: V1 stands first and lands in the first field of the layout, whatever a was called.
// Type 12 has no such layout here and keeps the two fields that were stored.
TEST(InnerDocumentReader, FixedLayoutIsRestoredAfterTheStoredFields)
{
    TPassFile database;
    ReadInner(database,
              Entries(QStringLiteral("<item><type>1</type><customfields><field name=\"a\" value=\"V1\" />"
                                     "<field name=\"b\" /><field name=\"c\" /><field name=\"d\" /><field name=\"e\" />"
                                     "<field name=\"f\" /><field name=\"g\" /><field name=\"h\" /><field name=\"i\" />"
                                     "<field name=\"extra\" /></customfields></item>"
                                     "<item><type>12</type><customfields><field name=\"x\" value=\"X\" visible=\"0\" "
                                     "type=\"4\" /><field name=\"y\" /></customfields></item>")));
    ASSERT_EQ(database.Passwords().Count(), 2);
    const TInfo2Item& card = *database.Passwords()[0];
    // The expected layout comes from SetInfoClass rather than from a list in the test, so the
    // check follows when the layout is changed.
    TInfo2Item reference;
    reference.SetInfoClass(icCreditCard);
    ASSERT_EQ(card.OwnFields().Count(), reference.OwnFields().Count());
    EXPECT_EQ(card.OwnFields()[0]->Name, reference.OwnFields()[0]->Name);
    EXPECT_EQ(card.OwnFields()[0]->Value, QStringLiteral("V1"));
    const TPswFields& custom = database.Passwords()[1]->OwnFields();
    ASSERT_EQ(custom.Count(), 2);
    EXPECT_EQ(custom[0]->Value, QStringLiteral("X"));
    // Visibility and type are taken from the attributes. The second field has neither, and a
    // missing visible attribute means visible.
    EXPECT_FALSE(custom[0]->Visible);
    EXPECT_EQ(custom[0]->Type_, ftNumber);
    EXPECT_TRUE(custom[1]->Visible);
}

// The same text is read twice and only the third argument differs. In the first load the value
// stays as written; under data it is held in a protected form that GetValue opens again. Code that
// shows such a field must therefore go through GetValue.
TEST(InnerDocumentReader, GlobalFieldValuesAreProtectedOnlyInAnUnencipheredDocument)
{
    const QString inner =
        QStringLiteral("<passwords /><globalfields><field name=\"N\" value=\"plain\" /></globalfields>");
    TPassFile enciphered;
    ReadInner(enciphered, inner);
    ASSERT_EQ(enciphered.GlobalFields().Count(), 1);
    EXPECT_EQ(enciphered.GlobalFields()[0]->Value, QStringLiteral("plain"));
    EXPECT_TRUE(enciphered.GlobalFields()[0]->Visible);

    TPassFile exchanged;
    ReadInner(exchanged, inner, "data");
    ASSERT_EQ(exchanged.GlobalFields().Count(), 1);
    EXPECT_NE(exchanged.GlobalFields()[0]->Value, QStringLiteral("plain"));
    EXPECT_EQ(exchanged.GlobalFields()[0]->GetValue(), QStringLiteral("plain"));
}

TEST(InnerDocumentReader, ReadingReplacesEveryCollection)
{
    TPassFile database;
    // Each collection gets an item the document does not have. A count of 1 afterwards shows that
    // the password list was replaced, since appending would give 2, and the three collections
    // without an element must end up empty.
    database.Passwords().Add();
    database.TrashCan().Add();
    database.InfoTemplates().Add();
    database.AccessPermissions().Add();
    ReadInner(database, QStringLiteral("<passwords><item /></passwords>"));
    EXPECT_EQ(database.Passwords().Count(), 1);
    EXPECT_TRUE(database.TrashCan().IsEmpty());
    EXPECT_TRUE(database.InfoTemplates().IsEmpty());
    EXPECT_TRUE(database.AccessPermissions().IsEmpty());
}

// The sign @ is no Base64 digit. The load stops with an error, so damage does not turn quietly
// into an empty attachment that the next save would make permanent.
TEST(InnerDocumentReader, DamagedAttachmentDataIsAnInvalidDocument)
{
    TPassFile database;
    EXPECT_THROW(ReadInner(database, Entries(QStringLiteral("<item><attachments><attachment><filename>f</filename>"
                                                            "<data>@@@</data></attachment></attachments></item>"))),
                 EInvalidFileFormat);
}

// Opens the given number of folders around a single entry and closes as many, so the text is
// well-formed at any depth. The depth counts folders only, not the entry inside.
QString NestedFolders(int depth)
{
    QString text;
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<group name=\"f\" >");
    text += QStringLiteral("<item><description>deepest</description></item>");
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("</group>");
    return Entries(text);
}

TEST(InnerDocumentReader, FoldersNestedAThousandDeepAreRead)
{
    TPassFile database;
    // 1000 is the deepest nesting accepted. The next test goes one folder further, so together
    // they fix the limit from both sides.
    ReadInner(database, NestedFolders(1000));
    const TInfo2Item* item = &OnlyEntry(database);
    int depth = 0;
    // Walks down in a loop, and the entry at the bottom ends it because it is no group. The count
    // is asserted at each level before the first child is used, so a folder read without content
    // stops the test instead of reaching past the list.
    while (item->IsGroup) {
        ASSERT_EQ(item->SubItems().Count(), 1);
        item = item->SubItems()[0];
        ++depth;
    }
    EXPECT_EQ(depth, 1000);
    EXPECT_EQ(item->ID, QStringLiteral("deepest"));
}

TEST(InnerDocumentReader, DeeperNestingIsRefused)
{
    TPassFile database;
    try {
        // 1001 folders are refused as an invalid document, so the whole load fails and the levels
        // beyond the limit are not just cut off.
        ReadInner(database, NestedFolders(1001));
        FAIL() << "no error";
    } catch (const EInvalidFileFormat& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Invalid file format."));
    }
}

// Holds no expected result, because the tree reader supplies it: a case says only that both
// readers agree.
struct TEntryForm
{
    const char* Name;
    const char* Items;
};

// A case added here needs just the text of its items, without fingerprint or times, which the test
// puts in.
class EntryForms : public ::testing::TestWithParam<TEntryForm>
{};

// The pull reader fills entries from its events, the tree reader from each entry's nodes: both
// must read every form of entry alike. Each item gets a fingerprint and times of its own, so that
// nothing is made up at reading.
TEST_P(EntryForms, ReadAsTheTreeReadsThem)
{
    // Takes the place of each end tag and so ends with one itself. Standing last, the stamp does
    // not disturb the elements a case puts in front of it.
    const QString stamp = QStringLiteral("<fingerprint>E0000000-0000-4000-8000-000000000002</fingerprint>"
                                         "<created>45000</created><lastaccessed>45001</lastaccessed>"
                                         "<lastmodified>45002</lastmodified></item>");
    // Ignoring case matters for NamesIgnoreCase: its entry ends with </Item>, which would
    // otherwise get no stamp, and two times taken at different moments could make the outputs
    // differ. Versions within a history are stamped as well.
    const QString inner =
        Entries(QString::fromUtf8(GetParam().Items).replace(QStringLiteral("</item>"), stamp, Qt::CaseInsensitive));
    TPassFile streamed;
    ReadInner(streamed, inner);
    TXmlParser parser;
    // The tree is built from the same text under an encrypted element, and its root is what
    // ReadInnerDocument takes.
    parser.LoadText(QStringLiteral("<encrypted>") + inner + QStringLiteral("</encrypted>"));
    TPassFile tree;
    ReadInnerDocument(tree, *parser.Root());
    // Writing both databases out compares every value the writer stores without listing the
    // fields, so a field added to the writer is covered at once. As standard strings, the two
    // texts are legible in a failure message.
    EXPECT_EQ(test::WrittenInner(streamed).toStdString(), test::WrittenInner(tree).toStdString());
    // Two readers that both found nothing would write equal text, so at least one item is
    // required.
    EXPECT_GT(streamed.Passwords().Count(), 0);
}

// Many cases aim at what a reader working from events can get wrong and a tree reader cannot:
// repeated elements, text split by a child, or a type that arrives after its fields. The run of
// number entries also checks for leftovers: the fourth has no image index, so the 123456789 read
// two entries earlier must not show up in it. One importance is written as the reference &#56;,
// the digit 8, and one image index as an Arabic-Indic three.
INSTANTIATE_TEST_SUITE_P(
    Documents, EntryForms,
    ::testing::Values(
        TEntryForm{"FirstOfANameCounts",
                   "<item><description>A</description><DESCRIPTION>B</DESCRIPTION><password>p</password>"
                   "<password>q</password></item>"},
        TEntryForm{"NamesIgnoreCase", "<Item><Description>A</Description><UserName>u</UserName><URL>w</URL></Item>"},
        TEntryForm{"LastTextOfAnElementCounts",
                   "<item><description>A<b/>C</description><username>u<x/></username></item>"},
        TEntryForm{"TextAfterAnEndTagIsLost", "<item><description>A<b></b>C</description></item>"},
        TEntryForm{"DeeperElementsInsideATextAreSkipped",
                   "<item><comment>c<x><description>deep</description><y>z</y></x></comment></item>"},
        TEntryForm{
            "EntitiesBlanksAndOtherScripts",
            "<item><description>  M&amp;M &lt;&#228;&gt; \xc3\xa4 </description><importance> 3 </importance></item>"},
        TEntryForm{"UnknownAndEmptyElements",
                   "<item><note>x</note><description></description><importance/><imageindex>7</imageindex></item>"},
        // The values of one element read into the same storage from entry to entry.
        TEntryForm{
            "ValuesShorterAndLongerThanTheEntryBefore",
            "<item><importance>123456</importance><imageindex>5</imageindex><usagecount>x</usagecount></item>"
            "<item><importance>7</importance><imageindex>123456789</imageindex><usagecount>44</usagecount></item>"
            "<item><importance>&#56;</importance><imageindex>\xd9\xa3</imageindex></item>"
            "<item><importance>5</importance><usagecount>3</usagecount></item>"
            "<item><importance/><usagecount><x>9</x></usagecount></item>"},
        TEntryForm{"FirstHistoryCountsAndVersionsKeepNoHistory",
                   "<item><description>now</description><hitems><item><description>old</description>"
                   "<hitems><item><description>older</description></item></hitems></item></hitems>"
                   "<HITEMS><item><description>other</description></item></HITEMS></item>"},
        TEntryForm{"ElementsWithElementsOfTheirOwn",
                   "<item><description>A</description><urls><url>one</url><url>two</url></urls>"
                   "<customfields><field name=\"PIN\" value=\"12\" type=\"1\"/></customfields>"
                   "<customfields><field name=\"second\"/></customfields>"
                   "<tans><tan><number>1</number><value>v</value></tan></tans></item>"
                   "<item><description>B</description></item>"},
        // Read from the pull reader's attributes instead of a tree of each field.
        TEntryForm{"FieldAttributesAsTheTreeHasThem",
                   "<item><customfields><field NAME=\"a &amp; b\" value=\"v&#228;\" Value=\"second\" inputid=x "
                   "visible=\"0\" type=\"3\" kind=\"2\">text<inner name=\"deep\"/></field>"
                   "<field value=\"no name\" type=\"99\" kind=\"-1\" visible=\"yes\"></field><other name=\"n\"/>"
                   "</customfields></item>"},
        TEntryForm{"FieldsBeforeTheTypeThatLaysThemOut",
                   "<item><customfields><field name=\"x\" value=\"X\"/></customfields><type>12</type></item>"
                   "<item><customfields><field name=\"Number\" value=\"1\"/></customfields><type>1</type></item>"},
        TEntryForm{"FieldListsWithoutFieldsKeepTheLayout",
                   "<item><type>1</type><customfields>text</customfields></item>"
                   "<item><type>12</type><customfields/><customfields><field name=\"late\"/></customfields></item>"
                   "<item><customfields><field name=\"only\"/></customfields></item>"},
        TEntryForm{"AnEntryAfterAFolder",
                   "<group name=\"G\" fingerprint=\"F0000000-0000-4000-8000-000000000001\" lastmod=\"45000\">"
                   "<item><description>in</description></item></group><item><description>out</description></item>"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
