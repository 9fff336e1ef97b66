/*
 * Pins down how XML text becomes a tree of TXmlNode and how such a tree is written back. Each
 * small document in the table goes through TXmlParser (Parsed) and through TXmlPullReader
 * (Pulled), and Describe turns both results into one short string, so a single expected value
 * holds the two readers to the same behaviour. The tests after that cover lookups, writing,
 * encodings, files, a stream cut short, assignment within one tree, and very deep or very large
 * input. Each test builds its own parser or reader, so their order does not matter.
 */
#include "core/xml/XmlParser.h"

#include "core/xml/XmlPullReader.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <vector>

#include <gtest/gtest.h>

namespace sv {
namespace {

// name[attr=value;...]"value"(children), enough to compare small trees at a glance.
QString Describe(const TXmlNode& node)
{
    QString text = node.Name;
    if (node.Attributes().Count() > 0) {
        QStringList attributes;
        for (const auto& attribute : node.Attributes())
            attributes << attribute->Name + u'=' + attribute->Value;
        text += u'[' + attributes.join(u';') + u']';
    }
    if (!node.Value.isEmpty())
        text += u'"' + node.Value + u'"';
    // Recurses once per level, so this suits shallow trees only; the test with 100000 levels walks
    // its tree in a loop instead.
    if (node.HasChildNodes()) {
        QStringList children;
        for (const auto& child : node.ChildNodes())
            children << Describe(*child);
        text += u'(' + children.join(u',') + u')';
    }
    return text;
}

QString Parsed(const QString& text)
{
    TXmlParser parser;
    parser.LoadText(text);
    return Describe(*parser.Root());
}

// The tree the pull reader gives when every element is read into nodes.
QString Pulled(const QByteArray& text)
{
    TXmlPullReader reader(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    TXmlNode root;
    // Without a start tag the root stays as constructed. Otherwise FillNode is called while the
    // reader still stands on that tag, before ReadSubtree moves it on.
    if (reader.Next() == TXmlPullReader::TToken::Start) {
        reader.FillNode(root);
        reader.ReadSubtree(root);
    }
    // Nothing may follow the first element, not even a second top-level one. If the first call
    // already said Finished, the reader has to say it again here.
    EXPECT_EQ(reader.Next(), TXmlPullReader::TToken::Finished);
    return Describe(root);
}

struct ParseCase
{
    // Becomes the end of the test's name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* Name;
    const char* Xml;
    const char* Tree;
};

class XmlQuirks : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(XmlQuirks, ReadTheTreeStoredFilesRelyOn)
{
    EXPECT_EQ(Parsed(QString::fromUtf8(GetParam().Xml)), QString::fromUtf8(GetParam().Tree));
}

// Readers that stream the bytes must keep every quirk the tree has.
TEST_P(XmlQuirks, ThePullReaderGivesTheSameTree)
{
    EXPECT_EQ(Pulled(GetParam().Xml), QString::fromUtf8(GetParam().Tree));
}

// The expected strings follow from a few rules. The five entities are replaced after trimming, the
// ampersand one last, so its result is not decoded again. A tag ends at the first greater-than
// sign outside double quotes, which is why the CDATA case gives a node named ![CDATA[a with the
// value b]]>. Quotes pair strictly in order: in x="1" y="2 z="3"" the second pair holds 2 z= and
// that becomes y. Text directly after a self-closing child replaces the parent's value, while text
// after an end tag is dropped.
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlQuirks,
    ::testing::Values(
        ParseCase{"AttributesWithBlanks", R"(<a x="1" y="2 3">text</a>)", R"(a[x=1;y=2 3]"text")"},
        ParseCase{"TrimmedValue", "<a>  hello \t </a>", R"(a"hello")"},
        ParseCase{"AmpersandEntityLast", "<a>&amp;lt; &quot;&apos;&gt;</a>", R"(a"&lt; "'>")"},
        ParseCase{"TrimmedBeforeUnescaping", "<a> \n&lt; x &gt;\t</a>", R"(a"< x >")"},
        ParseCase{"BlankValueIsEmpty", "<r><a> \r\n </a></r>", "r(a)"},
        ParseCase{"OnlyTheFiveEntities", "<a>&#65; &nbsp;</a>", R"(a"&#65; &nbsp;")"},
        ParseCase{"SelfClosingThenText", "<r><s/><t>x</t></r>", R"(r(s,t"x"))"},
        ParseCase{"TextAfterSelfClosingChildReplacesParentValue", "<r>before<s/>after</r>", R"(r"after"(s))"},
        ParseCase{"TextAfterEndTagIsDropped", "<r><s>in</s>out</r>", R"(r(s"in"))"},
        ParseCase{"SecondTopLevelElementEndsTheParse", "<a>1</a><b><c/></b>", R"(a"1")"},
        ParseCase{"SingleQuotesGiveAnEmptyValue", "<a x='1'/>", "a[x=]"},
        ParseCase{"OnlyABlankSeparatesAttributes", "<a x=\"1\"\ty=\"2\"/>", "a[x=1]"},
        ParseCase{"UnquotedValueIsEmpty", "<a x=1 y=2/>", "a[x=;y=]"},
        ParseCase{"QuotesPairInTheirOrder", "<a x=\"1\" y=\"2 z=\"3\"\">", "a[x=1;y=2 z=]"},
        ParseCase{"UnbalancedQuoteNeverEndsTheTag", "<r><a x=\"1></a></r>", "r"},
        ParseCase{"QuotedGreaterThanStaysInTheTag", R"(<a x="1>2">v</a>)", R"(a[x=1>2]"v")"},
        ParseCase{"AttributeValueUnescapedAndTrimmed", R"(<a x="  &lt;b&gt;  "/>)", "a[x=<b>]"},
        ParseCase{"CommentBecomesANodeAndAdoptsWhatFollows", "<r><!-- note --><x/></r>", "r(!--(x))"},
        ParseCase{"EndTagWithNothingOpenIsIgnored", "</x><a/>tail", "a"},
        ParseCase{"EndTagNamesAreNotCompared", "<a><b>1</c><d/></a>", R"(a(b"1",d))"},
        ParseCase{"UnterminatedTagKeepsWhatWasRead", "<a><b>x</b><c", R"(a(b"x"))"},
        ParseCase{"ValueWithoutFollowingTagIsLost", "<a><b>x", "a(b)"},
        ParseCase{"TextOutsideElementsIsDropped", "junk<a>v</a>more", R"(a"v")"},
        ParseCase{"DeclarationBeforeTheRootIsSkipped", R"(<?xml version="1.0"?><a>v</a>)", R"(a"v")"},
        ParseCase{"DeclarationInsideIsAChild", R"(<a><?xml v="1"?>t</a>)", R"(a(?xml[v=1]"t"))"},
        ParseCase{"SelfClosingRootThenAnotherEndsTheParse", "<a/>text<b>x</b>", "a"},
        ParseCase{"CdataIsATagUpToItsFirstGreaterThan", "<r><![CDATA[a>b]]></r>", R"(r(![CDATA[a"b]]>"))"},
        ParseCase{"NamesEndAtTheFirstBlankOnly", "<r><a\tb=\"1\" c=\"2\"/></r>", "r(a\tb=\"1\"[c=2])"},
        ParseCase{"NonAsciiNamesAndValues", "<r \xc3\xa4=\"\xe2\x82\xac\"><\xc3\xb6>\xf0\x9f\x98\x80 </\xc3\xb6></r>",
                  "r[\xc3\xa4=\xe2\x82\xac](\xc3\xb6\"\xf0\x9f\x98\x80\")"},
        ParseCase{"ByteOrderMarkStartingAValueIsKept", "<a>\xef\xbb\xbfv</a>", "a\"\xef\xbb\xbfv\""},
        ParseCase{"ByteOrderMarkAfterBlanksIsKept", "<a x=\" \xef\xbb\xbf&amp; \"> \xef\xbb\xbfv </a>",
                  "a[x=\xef\xbb\xbf&]\"\xef\xbb\xbfv\""},
        ParseCase{"UnclosedElementsAreKept", "<a><b><c>x</c><d>y", R"(a(b(c"x",d)))"},
        ParseCase{"EmptyTextAfterAChildClearsTheValue", "<a>v<b/></a>", "a(b)"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Names are decoded once and kept in a small table; names that share or churn its slots, long
// ones and empty ones must still come out as the tree has them.
TEST(XmlPullReader, ManyDistinctNamesReadAsTheTreeReadsThem)
{
    QByteArray text = "<r>";
    // Names from the first round return after hundreds of others have been read. Each round adds
    // 300 numbered elements and three special ones, so the root gets 909 children. They are all
    // closed by an end tag named x, which works because end tag names are not compared.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i)
            text += QByteArray("<n") + QByteArray::number(i) + ">v</x>";
        text += "<" + QByteArray(40, 'L') + ">long</x>< a=\"1\">empty</x><\xc3\xa4>wide</x>";
    }
    text += "</r>";
    EXPECT_EQ(Pulled(text), Parsed(QString::fromUtf8(text)));
}

// A value read into a string comes out as Value gives it; a plain one goes into the string's own
// storage, and a shorter one leaves nothing of the longer one behind its end.
TEST(XmlPullReader, ValuesReadIntoAStringAsValueGivesThem)
{
    const std::string_view text = "<r><a> 12345 </a><a>7</a><a>x&amp;y</a><a>\xc3\xa4</a><a></a><a>1234567</a></r>";
    TXmlPullReader reader(text);
    QString target;
    std::vector<const QChar*> storage;
    for (auto token = reader.Next(); token != TXmlPullReader::TToken::Finished; token = reader.Next()) {
        if (token != TXmlPullReader::TToken::Value || reader.Depth() != 1)
            continue;
        reader.ReadValueInto(target);
        EXPECT_EQ(target, reader.Value());
        storage.push_back(target.constData());
        if (target == u"7") {
            // Looks at five units, the length of the earlier 12345, although the string is now
            // only one long: the four behind the 7 must have been zeroed.
            EXPECT_EQ(QStringView(target.constData(), 5), QStringView(u"7\0\0\0\0", 5));
        }
    }
    // Entry 0 is 12345, entry 1 is 7 and entry 2 is x&y. The first two are plain and must share
    // one buffer; the third needs unescaping and is expected in another. The addresses are only
    // compared, never read through.
    ASSERT_EQ(storage.size(), 6U);
    EXPECT_EQ(storage[1], storage[0]);
    EXPECT_NE(storage[2], storage[1]);
}

TEST(XmlParser, DeclarationFillsTheHeaderAndNotTheTree)
{
    TXmlParser parser;
    parser.LoadText(R"(<?xml version="1.0" encoding="UTF-8"?><a/>)");
    EXPECT_EQ(Describe(*parser.Header()), "?xml[version=1.0;encoding=UTF-8]");
    EXPECT_EQ(Describe(*parser.Root()), "a");
}

TEST(XmlParser, EmptyTextKeepsTheClearedTree)
{
    TXmlParser parser;
    parser.LoadText("<doc x=\"1\"><c/></doc>");
    parser.LoadText("");
    EXPECT_EQ(Describe(*parser.Root()), "doc[x=1]") << "Clear keeps the root's own name and attributes";
}

TEST(XmlParser, LookupsIgnoreAsciiCaseOnly)
{
    TXmlParser parser;
    parser.LoadText(QString::fromUtf8(R"(<r Name="n"><Child>v</Child><ärger>w</ärger></r>)"));
    const TXmlNode& root = *parser.Root();
    EXPECT_EQ(root.GetChildValue(u"CHILD"), "v");
    EXPECT_EQ(root.GetAttribute(u"name"), "n");
    EXPECT_TRUE(root.HasAttribute(u"NAME"));
    // The umlaut is outside ASCII, so its upper case form does not match. A missing child is a
    // null pointer here but an empty string from GetChildValue, which therefore cannot tell a
    // missing child from an empty one.
    EXPECT_EQ(root.GetChildNode(QString::fromUtf8("ÄRGER")), nullptr);
    EXPECT_EQ(root.GetChildValue(u"missing"), "");
}

TEST(XmlParser, SetAttributeRenamesAMatchAndAppendsOtherwise)
{
    TXmlNode node(nullptr, "a");
    node.Attributes().Add("Key", "old");
    // A match found without regard to case also takes over the new spelling, so the count stays at
    // one instead of Key and KEY standing side by side.
    node.SetAttribute("KEY", "new");
    node.SetAttribute("other", "x");
    EXPECT_EQ(Describe(node), "a[KEY=new;other=x]");
}

TEST(XmlParser, GetTextWritesTheDeclarationAndTheEscapedTree)
{
    TXmlParser parser;
    TXmlNode& root = *parser.Root();
    root.Name = "r";
    root.SetAttribute("q", "a \"b\" & c");
    root.Value = "  1 < 2  ";
    root.AddChild("empty");
    root.AddChild("blank")->Value = "   ";
    // Values are trimmed when written, so the blanks around 1 < 2 are lost and a value of blanks
    // only comes out empty. Elements without content still get both tags, and no line break
    // follows the root.
    EXPECT_EQ(parser.GetText(), "<?xml version=\"1.0\"?>\r\n"
                                "<r q=\"a &quot;b&quot; &amp; c\">1 &lt; 2<empty></empty><blank></blank></r>");

    TXmlParser again;
    again.LoadText(parser.GetText());
    EXPECT_EQ(Describe(*again.Root()), R"(r[q=a "b" & c]"1 < 2"(empty,blank))");
}

TEST(XmlParser, SaveToStreamWritesTheLoadedTextNotTheTree)
{
    TXmlParser parser;
    parser.LoadText(QString::fromUtf8("<a>ü</a>"));
    // An edit of the tree does not reach SaveToStream, which writes the text given to LoadText,
    // encoded as UTF-8 without a mark. The edited tree is only available through GetText.
    parser.Root()->Value = "changed";
    TMemoryStream out;
    parser.SaveToStream(out);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), qsizetype(out.Bytes().size())),
              QByteArray("<a>\xC3\xBC</a>"));
}

struct EncodingCase
{
    const char* Name;
    // A byte array rather than a plain pointer, because UTF-16 text contains zero bytes that would
    // end a C string early.
    QByteArray Bytes;
    const char* Tree;
};

class XmlEncodings : public ::testing::TestWithParam<EncodingCase>
{};

TEST_P(XmlEncodings, FollowTheByteOrderMark)
{
    TMemoryStream stream(
        {reinterpret_cast<const std::uint8_t*>(GetParam().Bytes.constData()), std::size_t(GetParam().Bytes.size())});
    TXmlParser parser;
    parser.LoadFromStream(stream);
    EXPECT_EQ(Describe(*parser.Root()), QString::fromUtf8(GetParam().Tree));
}

// The UTF-16 cases need their length spelled out for the same reason: a mark of 2 bytes and 8
// characters of 2 bytes each make 18.
INSTANTIATE_TEST_SUITE_P(
    Marks, XmlEncodings,
    ::testing::Values(EncodingCase{"Utf8WithoutMark", QByteArray("<a>\xC3\xBC</a>"), "a\"ü\""},
                      EncodingCase{"Utf8WithMark", QByteArray("\xEF\xBB\xBF<a>\xC3\xBC</a>"), "a\"ü\""},
                      EncodingCase{"Utf16LE", QByteArray("\xFF\xFE<\0a\0>\0\xFC\0<\0/\0a\0>\0", 18), "a\"ü\""},
                      EncodingCase{"Utf16BE", QByteArray("\xFE\xFF\0<\0a\0>\0\xFC\0<\0/\0a\0>", 18), "a\"ü\""},
                      // Undecodable text leaves nothing to parse: the fresh, nameless root stays.
                      EncodingCase{"InvalidUtf8", QByteArray("<a>\xFF</a>"), ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// A stored document whose header ends in a long non-ASCII comment, then a long data element; the
// cut splits one of the comment's two-byte characters.
struct TCutDocument
{
    QByteArray Bytes;
    qint64 Cut;
};

TCutDocument StoredDocument()
{
    QByteArray document = "<?xml version=\"1.0\"?>\r\n<passwordfile><header><version>19</version><comments>";
    // Picks the offset that lies an odd number of bytes into the comment. The text before it is 76
    // bytes long; 8192 - 76 = 8116 is even and would fall between two characters, so the cut
    // becomes 8193, which leaves 4058 whole characters and the first byte of the next.
    const qint64 cut = (8192 - document.size()) % 2 == 1 ? 8192 : 8193;
    while (document.size() < 9000)
        document += "\xC3\xA9";
    document += "</comments><hint>h</hint></header><data>";
    return {document + QByteArray(100000, 'Q') + "</data></passwordfile>", cut};
}

TEST(XmlParser, ACutDocumentGivesTheTreeReadSoFar)
{
    const auto [document, cut] = StoredDocument();
    TMemoryStream stream({reinterpret_cast<const std::uint8_t*>(document.constData()), std::size_t(document.size())});
    TXmlParser parser;
    // Only the first cut bytes are to be parsed. The half character at their end must not make the
    // whole text undecodable, as an invalid byte does in the InvalidUtf8 case. The version lies
    // before the cut, the comments element has been opened by then, and the hint comes after it.
    parser.LoadFromStream(stream, cut);
    ASSERT_EQ(parser.Root()->Name, "passwordfile");
    const TXmlNode* header = parser.Root()->GetChildNode(u"header");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetChildValue(u"version"), "19");
    ASSERT_NE(header->GetChildNode(u"comments"), nullptr);
    EXPECT_EQ(header->GetChildNode(u"hint"), nullptr);
}

TEST(XmlParser, ReadsFilesAndNamesTheOneItCannotOpen)
{
    test::TempDir dir;
    TXmlParser parser;
    parser.LoadFromFile(dir.Write("doc.xml", "<a>1</a>"));
    EXPECT_EQ(Describe(*parser.Root()), R"(a"1")");
    EXPECT_THROW(parser.LoadFromFile(dir.File("missing.xml")), EFOpenError);

    // The failed load just before must leave the earlier text in place, since that text is what
    // gets saved.
    parser.SaveToFile(dir.File("copy.xml"));
    QFile copy(dir.File("copy.xml"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "<a>1</a>");
}

TEST(XmlParser, SecureClearForgetsTheText)
{
    TXmlParser parser;
    parser.LoadText(QStringLiteral("<a>secret</a>"));
    parser.SecureClear();
    EXPECT_TRUE(parser.Text().isEmpty());
}

TEST(XmlNode, AssignCopiesTheWholeSubtreeAlsoFromInsideItself)
{
    TXmlParser parser;
    parser.LoadText(R"(<r><a x="1"><b/>v</a><c/></r>)");
    TXmlNode& root = *parser.Root();
    root.ChildNodes().SetItem(1, *root.ChildNodes()[0]);
    EXPECT_EQ(Describe(root), R"(r(a[x=1]"v"(b),a[x=1]"v"(b)))");
    // The source contains the target, so the subtree has to be copied before the target's old
    // content goes; otherwise the copy would lose nodes or never end.
    root.ChildNodes()[0]->Assign(root);
    EXPECT_EQ(Describe(*root.ChildNodes()[0]), R"(r(a[x=1]"v"(b),a[x=1]"v"(b)))");
    // Here the target owns the source: replacing the root's children destroys the node being
    // copied from, so the copy must be complete before that happens.
    root.Assign(*root.ChildNodes()[1]);
    EXPECT_EQ(Describe(root), R"(a[x=1]"v"(b))");
}

TEST(XmlParser, HostileNestingNeitherCrashesNorLosesElements)
{
    constexpr int depth = 100000;
    QString text;
    // Each level takes 3 characters to open and 4 to close, so 8 per level is enough to avoid
    // growing the string.
    text.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        text += QLatin1StringView("<a>");
    for (int i = 0; i < depth; ++i)
        text += QLatin1StringView("</a>");

    // Held by pointer so that the reset at the end destroys the deep tree inside the test, where
    // one recursive call per level could exhaust the stack.
    auto parser = std::make_unique<TXmlParser>();
    parser->LoadText(text);
    int levels = 1;
    for (const TXmlNode* node = parser->Root(); node->HasChildNodes(); node = node->ChildNodes()[0])
        ++levels;
    EXPECT_EQ(levels, depth);
    // The innermost element is written with both tags as well, so the output is the 23 characters
    // of declaration and line break plus the 700000 of the input.
    EXPECT_EQ(parser->GetText().size(), QLatin1StringView("<?xml version=\"1.0\"?>\r\n").size() + text.size());
    parser.reset();
}

TEST(XmlParser, ReadsAHugeAttributeValue)
{
    constexpr qsizetype size = 50 * 1024 * 1024;
    QByteArray document = "<a v=\"";
    document += QByteArray(size, 'x');
    document += "\"/>";
    TMemoryStream stream({reinterpret_cast<const std::uint8_t*>(document.constData()), std::size_t(document.size())});
    document.clear();
    TXmlParser parser;
    parser.LoadFromStream(stream);
    EXPECT_EQ(parser.Root()->GetAttribute(u"v").size(), size);
}

} // namespace
} // namespace sv
