/*
 * Scans XML text in one forward pass into a tree of TXmlNode and writes such a tree back as text.
 * Loading ends in Parse, which cuts the text into values and tags and hands each start tag to
 * OpenElement; TParseState carries the open element between them. The source text is kept beside
 * the tree, and changes to nodes do not reach it: saving writes the text, GetText the tree.
 * Parsing can replace the root and header nodes, so pointers taken from Root or Header before a
 * load must be fetched again.
 */
#include "core/xml/XmlParser.h"

#include "core/common/Escaping.h"
#include "core/common/Exceptions.h"
#include "core/common/SecureBytes.h"
#include "core/common/StreamIO.h"
#include "core/common/Text.h"
#include "core/common/TextDecoding.h"

#include <QFile>

#include <utility>

namespace sv {
namespace {

constexpr QLatin1StringView kDeclarationLine("<?xml version=\"1.0\"?>\r\n");

std::unique_ptr<TXmlNode> NewHeader()
{
    auto header = std::make_unique<TXmlNode>(nullptr, QStringLiteral("?xml"));
    header->SetAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    return header;
}

// The ">" that ends a tag starting at from, skipping any inside double quotes; -1 when the text
// ends first.
qsizetype FindTagEnd(QStringView text, qsizetype from)
{
    for (;;) {
        const qsizetype close = text.indexOf(u'>', from);
        if (close < 0)
            return -1;
        // Searching for quotes only up to the ">" keeps the scan linear in the text's length.
        const qsizetype quote = text.sliced(from, close - from).indexOf(u'"');
        if (quote < 0)
            return close;
        // quote counts from the slice's start, so from is added back. In <a b="x>y"> with from 1,
        // the ">" at 7 has a quote before it at 5; that quote closes at 9, so the search resumes
        // at 10 and returns 10.
        const qsizetype endQuote = text.indexOf(u'"', from + quote + 1);
        if (endQuote < 0)
            return -1;
        from = endQuote + 1;
    }
}

bool IsDeclaration(QStringView tag)
{
    return tag.size() >= 4 && SameText(tag.first(4), u"?xml");
}

// Only a blank separates attributes; a value needs double quotes, else it is empty.
void ReadAttributes(QStringView tag, TXmlNode& node)
{
    qsizetype blank = tag.indexOf(u' ');
    while (blank >= 0) {
        const qsizetype equals = tag.indexOf(u'=', blank + 1);
        if (equals < 0)
            return;
        const QString name = Trim(tag.sliced(blank + 1, equals - blank - 1));
        const qsizetype open = tag.indexOf(u'"', equals + 1);
        if (open < 0) {
            node.Attributes().Add(name);
            blank = tag.indexOf(u' ', equals + 1);
            continue;
        }
        const qsizetype close = tag.indexOf(u'"', open + 1);
        if (close < 0) {
            node.Attributes().Add(name);
            return;
        }
        // A repeated name is appended again, not merged; lookups return the first.
        node.Attributes().Add(name, UnescapeXmlValue(tag.sliced(open + 1, close - open - 1)));
        // Resuming behind the closing quote keeps blanks inside a value from starting an
        // attribute: in a b="1 2" c="3" the next blank taken is the one at 9, not the one at 6.
        blank = tag.indexOf(u' ', close + 1);
    }
}

void WriteStartTag(QString& out, const TXmlNode& node)
{
    out += u'<';
    out += node.Name;
    for (const auto& attribute : node.Attributes()) {
        out += u' ';
        out += attribute->Name;
        out += QLatin1StringView("=\"");
        out += EscapeXmlValue(attribute->Value);
        out += u'"';
    }
    out += u'>';
    out += EscapeXmlValue(node.Value);
}

void WriteEndTag(QString& out, const TXmlNode& node)
{
    // Childless elements get an end tag too, not the short form. Parse gives the text after a
    // self-closing tag to the parent, so reading <p>x<a/></p> would replace p's x with empty text,
    // while <p>x<a></a></p> keeps it.
    out += QLatin1StringView("</");
    out += node.Name;
    out += u'>';
}

} // namespace

TXmlParser::TXmlParser() : FRoot(std::make_unique<TXmlNode>()), FHeader(NewHeader()) {}

TXmlParser::~TXmlParser()
{
    SecureClear();
}

void TXmlParser::Clear()
{
    FRoot->ChildNodes().Clear();
    FHeader->ChildNodes().Clear();
    FText.clear();
}

void TXmlParser::LoadText(const QString& text)
{
    Clear();
    FText = text;
    Parse();
}

void TXmlParser::LoadFromStream(QIODevice& stream, qint64 size)
{
    bool cut = false;
    // Reading comes before Clear, so an exception raised here would leave the previous text and
    // tree in place.
    const SecureBytes bytes = ReadStreamBytes(stream, size, cut);
    Clear();
    TMarkedText marked = DetectByteOrderMark(bytes, TTextEncoding::Utf8);
    if (cut)
        marked.Text = WithoutPartialCharacter(marked.Text, marked.Encoding);
    FText = DecodeText(marked.Text, marked.Encoding).value_or(QString());
    Parse();
}

void TXmlParser::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    LoadFromStream(file, 0);
}

void TXmlParser::SaveToStream(QIODevice& stream) const
{
    WriteUtf8Text(stream, FText);
}

void TXmlParser::SaveToFile(const QString& fileName, TFileAccess access) const
{
    WriteFileAtomically(
        fileName, [this](QIODevice& file) { SaveToStream(file); }, access);
}

QString TXmlParser::GetText() const
{
    try {
        QString out = kDeclarationLine;
        WriteStartTag(out, *FRoot);
        // Each entry holds a node whose start tag is written and the index of its next child.
        std::vector<std::pair<const TXmlNode*, qsizetype>> open{{FRoot.get(), 0}};
        while (!open.empty()) {
            auto& [node, next] = open.back();
            if (next < node->ChildNodes().Count()) {
                // next is advanced before emplace_back, which can move the entries and leave node
                // and next dangling.
                const TXmlNode* child = node->ChildNodes()[next++];
                WriteStartTag(out, *child);
                open.emplace_back(child, 0);
            } else {
                WriteEndTag(out, *node);
                open.pop_back();
            }
        }
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

void TXmlParser::SecureClear()
{
    if (FText.isEmpty())
        return;
    FText.fill(QChar(0));
    FText.clear();
}

void TXmlParser::Parse()
{
    // The view and the tags cut from it point into FText, which must not change until the loop
    // ends.
    const QStringView text = FText;
    const qsizetype n = text.size();
    TParseState state;
    qsizetype p = 0;
    while (p < n) {
        if (state.InValue) {
            // The element's value is the text up to the next tag; text with no tag after it is lost.
            const qsizetype next = text.indexOf(u'<', p);
            if (next < 0)
                return;
            if (state.Current)
                state.Current->Value = UnescapeXmlValue(text.sliced(p, next - p));
            // p stays put when a tag follows at once; clearing InValue is what moves the loop on
            // to that tag.
            state.InValue = false;
            p = next;
            continue;
        }
        // Text after an end tag is skipped here: in <a>x<b>y</b>z</a>, a keeps x, b gets y and z
        // is dropped.
        const qsizetype open = text.indexOf(u'<', p);
        if (open < 0)
            return;
        const qsizetype close = FindTagEnd(text, open + 1);
        if (close < 0)
            return;
        const QStringView tag = text.sliced(open + 1, close - open - 1);
        p = close + 1;
        if (tag.startsWith(u'/')) {
            // End tags close whatever is open; their names are not compared.
            if (state.Current)
                state.Current = state.Current->Parent();
            continue;
        }
        if (!OpenElement(tag, state))
            return;
    }
}

bool TXmlParser::OpenElement(QStringView tag, TParseState& state)
{
    TXmlNode* parent = state.Current;
    const bool declaration = IsDeclaration(tag);
    const bool selfClosing = tag.endsWith(u'/');
    if (selfClosing)
        tag.chop(1);
    const qsizetype blank = tag.indexOf(u' ');
    QString name = Trim(blank < 0 ? tag : tag.first(blank));
    state.InValue = true;

    TXmlNode* node = nullptr;
    if (parent) {
        node = parent->AddChild(std::move(name));
        ReadAttributes(tag, *node);
        // A declaration inside an element is read as a child and also names the document's header.
        if (declaration) {
            // The node stays in the tree, so the header gets a copy, taken before the node's value
            // and children are read.
            FHeader = std::make_unique<TXmlNode>();
            FHeader->Assign(*node);
        }
    } else {
        auto topLevel = std::make_unique<TXmlNode>(nullptr, std::move(name));
        ReadAttributes(tag, *topLevel);
        // Tested before RootTaken, so a declaration behind the document element still replaces the
        // header.
        if (declaration) {
            FHeader = std::move(topLevel);
            state.InValue = false;
            state.Current = nullptr;
            return true;
        }
        // A second document element ends the document.
        if (state.RootTaken)
            return false;
        FRoot = std::move(topLevel);
        state.RootTaken = true;
        node = FRoot.get();
    }
    // A self-closing element never becomes current, so the text behind it goes to the parent: in
    // <a>x<b/>y</a>, a ends with y. At the top level parent is null and that text is dropped.
    state.Current = selfClosing ? parent : node;
    return true;
}

} // namespace sv
