/*
 * Tests two XML forms built from the same p elements, in which a kind number tells how the text is
 * to be read. The settings form goes through a table of published properties: Written turns a
 * sample into elements without a root, and Read wraps such text in a root and applies it to a
 * sample. The entry form saves and loads whole item trees as documents, and it differs in how it
 * treats secrets and malformed numbers.
 */
#include "services/settings/PublishedXml.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/ModelTypes.h"
#include "core/model/ServerItems.h"
#include "core/xml/XmlParser.h"

#include "tests/support/Bytes.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace sv {
namespace {

// One property of each kind the stored forms know, with declared defaults where they matter.
struct TSample
{
    // The initial values must agree with the defaults in the table below. The table decides what
    // is left out when writing, so a Count starting at 6 against a declared 5 would appear in the
    // output of an untouched sample.
    qint32 Count = 5;
    bool Flag = false;
    QString Text;
    double When = 0;
    TServerType Type = stFTP;
    quint32 Versions = kDefaultSSLVersions;
    qint64 Big = 0;
    QString Phrase;
    QStringList Lines;
    TServerItems Children;

    static std::span<const TPublishedProperty<TSample>> Properties()
    {
        using namespace published;
        using T = TSample;
        auto name = [](const char* text) { return QLatin1StringView(text); };
        // Field takes a default and, for booleans and enumerations, the names used as text. SetOf
        // reads the number as a bit set and lists member names. Secret wraps a field so that its
        // text is stored protected. Owned has no default, so lists and collections are written
        // even when empty. Elements come out in table order, which the expected texts rely on.
        static const TPublishedProperty<T> properties[] = {
            Field<&T::Count>(name("Count"), 5),
            Field<&T::Flag>(name("Flag"), false, kBooleanNames),
            Field<&T::Text>(name("Text"), {}),
            Field<&T::When>(name("When"), 0),
            Field<&T::Type>(name("Type"), stFTP, kServerTypeNames),
            SetOf<&T::Versions>(name("Versions"), kDefaultSSLVersions, kSSLVersionNames),
            Field<&T::Big>(name("Big"), 0),
            Secret(Field<&T::Phrase>(name("Phrase"), {})),
            Owned<&T::Lines>(name("Lines")),
            Owned<&T::Children>(name("Children")),
        };
        return properties;
    }
};

QString Written(const TSample& sample)
{
    TMemoryStream sink;
    WritePublishedXml(sink, TObjectRef::Of(sample));
    return QString::fromUtf8(test::StreamByteArray(sink));
}

void Read(TSample& sample, const QString& content)
{
    TXmlParser parser;
    parser.LoadText("<TSample>" + content + "</TSample>");
    ReadPublishedXml(TObjectRef::Of(sample), *parser.Root());
}

const QString kEmptyObjects = R"(<p name="Lines" kind="7"></p><p name="Children" kind="7"></p>)";

TEST(PublishedXml, DeclaredDefaultsAreLeftOutAndObjectsAlwaysWritten)
{
    TSample sample;
    EXPECT_EQ(Written(sample), kEmptyObjects);

    // Count is 9, not the default 5, to show that absence does not reset a value. Loading
    // therefore restores defaults only in a freshly built object.
    TSample changed;
    changed.Count = 9;
    Read(changed, kEmptyObjects);
    EXPECT_EQ(changed.Count, 9) << "an absent property keeps its value";
}

// Change alters one property, and Element is what that adds in front of the two empty objects.
// This works because Lines and Children come last in the table.
struct TWrittenCase
{
    const char* Label;
    void (*Change)(TSample&);
    const char* Element;
};

class PublishedValues : public ::testing::TestWithParam<TWrittenCase>
{};

// The second sample is compared through its written text, which covers the other properties as
// well and needs no comparison operator.
TEST_P(PublishedValues, AreWrittenAsTheirTextAndReadBack)
{
    TSample sample;
    GetParam().Change(sample);
    const QString written = Written(sample);
    EXPECT_EQ(written, QString::fromUtf8(GetParam().Element) + kEmptyObjects);

    TSample again;
    Read(again, written);
    EXPECT_EQ(Written(again), written);
}

// The set 8 | 64 has bits 3 and 6, written as the two names. Noon on 2 January 2024 is 45293 days
// and a half, with a comma as the decimal mark whatever the case of the locale. Text is trimmed
// before it is escaped, and 1 << 40 needs the 64-bit kind.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PublishedValues,
    ::testing::Values(TWrittenCase{"integer", [](TSample& s) { s.Count = -7; }, R"(<p name="Count" kind="1">-7</p>)"},
                      TWrittenCase{"boolean", [](TSample& s) { s.Flag = true; }, R"(<p name="Flag" kind="3">True</p>)"},
                      TWrittenCase{"text trimmed and escaped", [](TSample& s) { s.Text = "  a<b  "; },
                                   R"(<p name="Text" kind="18">a&lt;b</p>)"},
                      TWrittenCase{
                          "date-time",
                          [](TSample& s) { s.When = FromQDateTime(QDateTime(QDate(2024, 1, 2), QTime(12, 0))); },
                          R"(<p name="When" kind="4">45293,5</p>)"},
                      TWrittenCase{"enumeration by name", [](TSample& s) { s.Type = stWebDAVs; },
                                   R"(<p name="Type" kind="3">stWebDAVs</p>)"},
                      TWrittenCase{"set by member names", [](TSample& s) { s.Versions = 8 | 64; },
                                   R"(<p name="Versions" kind="6">sslvTLSv1,sslvTLSv1_3</p>)"},
                      TWrittenCase{"64-bit integer", [](TSample& s) { s.Big = 1LL << 40; },
                                   R"(<p name="Big" kind="16">1099511627776</p>)"}),
    [](const auto& info) {
        // GoogleTest names allow no blanks or hyphens: "64-bit integer" becomes 64bit_integer.
        QString label = QString::fromUtf8(info.param.Label);
        label.replace(' ', '_').remove('-');
        return label.toStdString();
    });

TEST(PublishedXml, TextsLoseTheirBlanksAndKeepTheirCharacters)
{
    TSample sample;
    Read(sample, R"(<p name="Text" kind="18">a&lt;b</p>)");
    EXPECT_EQ(sample.Text, "a<b");
}

// Items inside a collection follow their own class's defaults: ServerType, Path and ServiceID
// appear though untouched, while an unset Host or UserName is left out. The second sample starts
// with old content to prove that reading replaces it instead of appending.
TEST(PublishedXml, ListsAndCollectionsNestAndReplaceWhatWasThere)
{
    TSample sample;
    sample.Lines = {"one", "two"};
    sample.Children.Add()->SetHost("a.test");
    sample.Children.Add()->UserName = "bob";
    const QString written = Written(sample);
    EXPECT_EQ(written, R"(<p name="Lines" kind="7"><li>one</li><li>two</li></p>)"
                       R"(<p name="Children" kind="7"><ci><p name="ServerType" kind="3">stFTP</p>)"
                       R"(<p name="Host" kind="18">a.test</p><p name="Path" kind="18">/</p>)"
                       R"(<p name="ServiceID" kind="1">0</p></ci>)"
                       R"(<ci><p name="ServerType" kind="3">stFTP</p><p name="Path" kind="18">/</p>)"
                       R"(<p name="UserName" kind="18">bob</p><p name="ServiceID" kind="1">0</p></ci></p>)");

    TSample again;
    again.Lines = {"old"};
    again.Children.Add()->UserName = "old";
    Read(again, written);
    EXPECT_EQ(again.Lines, QStringList({"one", "two"}));
    ASSERT_EQ(again.Children.Count(), 2);
    EXPECT_EQ(again.Children[0]->Host(), "a.test");
    EXPECT_EQ(again.Children[1]->UserName, "bob");

    Read(again, kEmptyObjects);
    EXPECT_TRUE(again.Lines.isEmpty());
    EXPECT_TRUE(again.Children.IsEmpty()) << "an empty collection element empties the collection";
}

// The enc mark tells the reader to undo the protection. Unlike Text, a secret keeps its outer
// blanks, since they may be part of the phrase.
TEST(PublishedXml, SecretsAreStoredProtectedAndKeepTheirBlanks)
{
    TSample sample;
    sample.Phrase = " pass phrase ";
    const QString written = Written(sample);
    EXPECT_FALSE(written.contains("pass phrase"));
    EXPECT_TRUE(written.startsWith(R"(<p name="Phrase" kind="18" enc="1">)"));

    TSample again;
    Read(again, written);
    EXPECT_EQ(again.Phrase, " pass phrase ");

    Read(again, R"(<p name="Phrase" kind="18">plain</p>)");
    EXPECT_EQ(again.Phrase, "plain") << "a value without the mark is plain text";
}

// Each faulty element is passed over and reading goes on with the next. A kind that does not suit
// the property, such as 7 for Text or 18 for Lines, leaves it alone. In the set, brackets and
// blanks are tolerated and the unknown name is dropped, so 8 | 64 remains.
TEST(PublishedXml, ReadingSkipsWhatItDoesNotKnow)
{
    TSample sample;
    sample.Type = stSFTP;
    Read(sample, R"(<p name="Nobody" kind="1">3</p>)"
                 R"(<p name="count" kind="1">8</p>)"
                 R"(<p name="Type" kind="3">stGopher</p>)"
                 R"(<p name="Flag" kind="0">True</p>)"
                 R"(<p name="Text" kind="7"><li>x</li></p>)"
                 R"(<p name="Lines" kind="18">x</p>)"
                 R"(<p name="Versions" kind="6">[sslvTLSv1, bogus, sslvTLSv1_3]</p>)"
                 R"(<p name="When" kind="4">soon</p>)");
    EXPECT_EQ(sample.Count, 8) << "names match without regard to case";
    EXPECT_EQ(sample.Type, stSFTP) << "an unknown member keeps the value";
    EXPECT_FALSE(sample.Flag) << "kind 0 is ignored";
    EXPECT_TRUE(sample.Text.isEmpty());
    EXPECT_TRUE(sample.Lines.isEmpty());
    EXPECT_EQ(sample.Versions, 8u | 64u);
    EXPECT_EQ(sample.When, 0);
}

// Kind 1 makes the reader take the text as a member's number: 2 is stSFTP, while 99 has no member
// and leaves stHTTPS in place.
TEST(PublishedXml, OutOfRangeEnumerationNumbersKeepTheValue)
{
    TSample sample;
    sample.Type = stHTTPS;
    Read(sample, R"(<p name="Type" kind="1">99</p>)");
    EXPECT_EQ(sample.Type, stHTTPS);
    Read(sample, R"(<p name="Type" kind="1">2</p>)");
    EXPECT_EQ(sample.Type, stSFTP) << "the stored code decides how the text is read";
}

// A stored form may name any kind for a property; numbers no member or integer can hold change nothing
// and never reach the conversion.
struct TForeignKindCase
{
    const char* content;
    TServerType type;
    qint32 count;
};
// GoogleTest finds this overload by argument lookup and prints the XML for a case; otherwise it
// would dump the struct's bytes.
void PrintTo(const TForeignKindCase& stored, std::ostream* out)
{
    *out << stored.content;
}
class ForeignKinds : public ::testing::TestWithParam<TForeignKindCase>
{};
TEST_P(ForeignKinds, ReadOnlyWhatThePropertyCanHold)
{
    TSample sample;
    sample.Type = stHTTPS;
    Read(sample, QString::fromLatin1(GetParam().content));
    EXPECT_EQ(sample.Type, GetParam().type);
    EXPECT_EQ(sample.Count, GetParam().count);
}
// Kind 4 is a floating-point number and 16 a 64-bit integer. For Type, 2 selects stSFTP, but 1,5
// is no whole number and 99 no member, so stHTTPS stays. Count behaves differently: 7,9 is cut to
// 7, and 1e300 or -1e19, too large for the integer, give 0 instead of keeping the 5.
INSTANTIATE_TEST_SUITE_P(StoredKinds, ForeignKinds,
                         ::testing::Values(TForeignKindCase{R"(<p name="Type" kind="4">2147483647</p>)", stHTTPS, 5},
                                           TForeignKindCase{R"(<p name="Type" kind="4">1,5</p>)", stHTTPS, 5},
                                           TForeignKindCase{R"(<p name="Type" kind="4">2</p>)", stSFTP, 5},
                                           TForeignKindCase{R"(<p name="Type" kind="16">99</p>)", stHTTPS, 5},
                                           TForeignKindCase{R"(<p name="Type" kind="16">2</p>)", stSFTP, 5},
                                           TForeignKindCase{R"(<p name="Count" kind="4">1e300</p>)", stHTTPS, 0},
                                           TForeignKindCase{R"(<p name="Count" kind="4">-1e19</p>)", stHTTPS, 0},
                                           TForeignKindCase{R"(<p name="Count" kind="4">7,9</p>)", stHTTPS, 7}));

// The kinds differ in strictness: malformed text throws under kind 1, whereas under kind 16 the
// read completes and Big is 0.
TEST(PublishedXml, ANumberThatIsNoNumberFailsTheSettingsRead)
{
    TSample sample;
    EXPECT_THROW(Read(sample, R"(<p name="Count" kind="1">12a</p>)"), EInvalidFileFormat);
    Read(sample, R"(<p name="Big" kind="16">12a</p>)");
    EXPECT_EQ(sample.Big, 0);
}

// The 5000 levels are never closed, yet LoadText stands outside the EXPECT_THROW and has to accept
// them. The refusal must come from ReadItemsXml, which needs a depth limit to stop in time.
TEST(EntryXml, HostileNestingIsRefusedWithoutExhaustingTheStack)
{
    QString deep;
    for (int i = 0; i < 5000; ++i)
        deep += R"(<ci><p name="SubItems" kind="7">)";
    TXmlParser parser;
    parser.LoadText("<TInfo2Items>" + deep + "</TInfo2Items>");
    TInfo2Items items;
    EXPECT_THROW(ReadItemsXml(items, *parser.Root()), EInvalidFileFormat);
}

// The entry form, over a folder with an entry inside and an entry beside it.
struct TEntryTree
{
    // The three pointers refer to items owned by the collection and are valid while those items
    // stay in it. The password has outer blanks so that the trimming shows.
    TEntryTree()
    {
        folder = items.Add();
        folder->IsGroup = true;
        folder->ID = "Folder";
        inner = folder->SubItems().Add();
        inner->ID = "Inner";
        entry = items.Add();
        entry->ID = "Mail";
        entry->SetPass("  s3cret  ");
        entry->SetLogin("bob");
        entry->UsageCount = 4;
        TPswField* field = entry->OwnFields().Add();
        field->Name = "PIN";
        field->SetValue("1234");
    }

    QString Saved(const TOnExportItemEvent& filter = {}) const
    {
        TMemoryStream stream;
        SaveItemsToXmlStream(stream, items, filter);
        return QString::fromUtf8(test::StreamByteArray(stream));
    }

    TInfo2Items items;
    TInfo2Item* folder;
    TInfo2Item* inner;
    TInfo2Item* entry;
};

// Here the password goes out as plain, trimmed text without an enc mark. After loading, the Pass
// member holds the protected form and GetPass returns the readable one.
TEST(EntryXml, SecretsAreWrittenPlainAndProtectedAgainWhenRead)
{
    TEntryTree tree;
    const QString saved = tree.Saved();
    EXPECT_TRUE(saved.startsWith(R"(<?xml version="1.0" encoding="utf-8"?><TInfo2Items><ci>)"));
    EXPECT_TRUE(saved.endsWith("</ci></TInfo2Items>"));
    EXPECT_TRUE(saved.contains(R"(<p name="Pass" kind="18">s3cret</p>)"));
    EXPECT_TRUE(saved.contains(R"(<p name="Login" kind="18">bob</p>)"));
    EXPECT_TRUE(saved.contains(R"(<p name="Value" kind="18">1234</p>)"));

    TInfo2Items loaded;
    TMemoryStream stream(test::Span(saved.toUtf8()));
    LoadItemsFromXmlStream(stream, loaded);
    ASSERT_EQ(loaded.Count(), 2);
    const TInfo2Item& entry = *loaded[1];
    EXPECT_EQ(entry.GetPass(), "s3cret");
    EXPECT_NE(entry.Pass, "s3cret") << "held protected";
    EXPECT_EQ(entry.GetLogin(), "bob");
    EXPECT_EQ(entry.UsageCount, 4);
    EXPECT_EQ(entry.FingerPrint, tree.entry->FingerPrint);
    ASSERT_NE(entry.OwnFields().Find("PIN"), nullptr);
    EXPECT_EQ(entry.OwnFields().Find("PIN")->GetValue(), "1234");
    ASSERT_EQ(loaded[0]->SubItems().Count(), 1);
    EXPECT_EQ(loaded[0]->SubItems()[0]->ID, "Inner");
}

// The filter is asked about Folder and Mail but not about Inner: refusing a folder skips its
// content without further questions.
TEST(EntryXml, ARefusedFolderIsLeftOutWithEverythingInIt)
{
    TEntryTree tree;
    QStringList asked;
    const QString saved = tree.Saved([&](const void* sender, const TInfo2Item& item, bool& allow) {
        EXPECT_EQ(sender, &tree.items) << "the outermost collection is the sender";
        asked.append(item.ID);
        allow = !item.IsGroup;
    });
    EXPECT_EQ(asked, QStringList({"Folder", "Mail"}));
    EXPECT_FALSE(saved.contains("Folder"));
    EXPECT_FALSE(saved.contains("Inner"));
    EXPECT_TRUE(saved.contains("Mail"));
}

// The settings read throws on such text under kind 1; the entry read takes it as 0 and still goes
// on to the ID that follows.
TEST(EntryXml, NumbersThatAreNoNumberReadAsZero)
{
    TInfo2Items items;
    const QByteArray document =
        R"(<?xml version="1.0" encoding="utf-8"?><TInfo2Items><ci><p name="UsageCount" kind="1">many</p>)"
        R"(<p name="ID" kind="18">x</p></ci></TInfo2Items>)";
    TMemoryStream stream(test::Span(document));
    LoadItemsFromXmlStream(stream, items);
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items[0]->UsageCount, 0);
    EXPECT_EQ(items[0]->ID, "x");
}

// The root has to be checked before the collection is emptied, or the two existing items would be
// lost.
TEST(EntryXml, ADocumentWithoutRootIsRefusedAndChangesNothing)
{
    TEntryTree tree;
    TMemoryStream stream(test::Span(QByteArray("no xml here")));
    try {
        LoadItemsFromXmlStream(stream, tree.items);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Invalid XML format");
    }
    EXPECT_EQ(tree.items.Count(), 2);
}

} // namespace
} // namespace sv
