#include "core/xml/XmlPullReader.h"

#include "core/common/Escaping.h"
#include "core/common/Text.h"
#include "core/common/Utf8.h"
#include "core/xml/XmlNode.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace sv {
namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string_view TrimBytes(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

// The ">" that ends a tag starting at from, skipping any inside double quotes; npos when the
// text ends first.
std::size_t FindTagEnd(std::string_view text, std::size_t from)
{
    // One pass: tags are short, and a search per character sought cost more than the scan.
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] == '>')
            return at;
        if (text[at] == '"') {
            at = text.find('"', at + 1);
            if (at == npos)
                return npos;
        }
    }
    return npos;
}

// Only a blank separates attributes; a value needs double quotes, else it is empty. Calls
// visit(name, value, quoted) for each, in order.
template <class F>
void ForEachAttribute(std::string_view tag, F visit)
{
    std::size_t blank = tag.find(' ');
    while (blank != npos) {
        const std::size_t equals = tag.find('=', blank + 1);
        if (equals == npos)
            return;
        const std::string_view name = TrimBytes(tag.substr(blank + 1, equals - blank - 1));
        const std::size_t open = tag.find('"', equals + 1);
        if (open == npos) {
            if (!visit(name, std::string_view(), false))
                return;
            blank = tag.find(' ', equals + 1);
            continue;
        }
        const std::size_t close = tag.find('"', open + 1);
        if (close == npos) {
            visit(name, std::string_view(), false);
            return;
        }
        if (!visit(name, tag.substr(open + 1, close - open - 1), true))
            return;
        blank = tag.find(' ', close + 1);
    }
}

// What UnescapeXmlValue gives for the text, without its copy when nothing needs undoing: the
// blanks it trims are single bytes in UTF-8.
QString UnescapedText(std::string_view raw)
{
    const std::string_view trimmed = TrimBytes(raw);
    QString text = Utf8Text(trimmed);
    if (trimmed.find('&') == npos)
        return text;
    return UnescapeXmlValue(text);
}

} // namespace

QString Utf8Text(std::string_view bytes)
{
    // QString::fromUtf8 drops a leading U+FEFF, which decoding the whole text keeps.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(bytes.data() + 3, static_cast<qsizetype>(bytes.size() - 3));
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

TXmlPullReader::TToken TXmlPullReader::Next()
{
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_tokenDepth = m_depth;
        return TToken::End;
    }
    const std::string_view text = m_text;
    for (;;) {
        if (m_finished || m_pos >= text.size()) {
            m_finished = true;
            if (m_depth == 0)
                return TToken::Finished;
            m_tokenDepth = --m_depth;
            return TToken::End;
        }
        if (m_inValue) {
            // The element's value is the text up to the next tag; text with no tag after it is lost.
            const std::size_t next = text.find('<', m_pos);
            if (next == npos) {
                m_finished = true;
                continue;
            }
            m_inValue = false;
            m_value = text.substr(m_pos, next - m_pos);
            m_pos = next;
            if (m_depth > 0) {
                m_tokenDepth = m_depth - 1;
                return TToken::Value;
            }
            continue;
        }
        const std::size_t open = text.find('<', m_pos);
        if (open == npos) {
            m_finished = true;
            continue;
        }
        const std::size_t close = FindTagEnd(text, open + 1);
        if (close == npos) {
            m_finished = true;
            continue;
        }
        std::string_view tag = text.substr(open + 1, close - open - 1);
        m_pos = close + 1;
        if (!tag.empty() && tag.front() == '/') {
            // End tags close whatever is open; their names are not compared.
            if (m_depth > 0) {
                m_tokenDepth = --m_depth;
                return TToken::End;
            }
            continue;
        }
        const bool declaration = tag.size() >= 4 && SameAsciiText(tag.substr(0, 4), "?xml");
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        if (selfClosing)
            tag.remove_suffix(1);
        const std::size_t blank = tag.find(' ');
        m_name = TrimBytes(blank == npos ? tag : tag.substr(0, blank));
        m_tag = tag;
        m_inValue = true;
        if (m_depth == 0) {
            if (declaration) {
                m_inValue = false;
                continue;
            }
            // A second document element ends the document.
            if (m_rootTaken) {
                m_finished = true;
                continue;
            }
            m_rootTaken = true;
        }
        m_tokenDepth = m_depth;
        if (selfClosing)
            m_pendingEnd = true;
        else
            ++m_depth;
        return TToken::Start;
    }
}

bool TXmlPullReader::HasAttribute(std::string_view name) const
{
    bool found = false;
    ForEachAttribute(m_tag, [&](std::string_view attribute, std::string_view, bool) {
        found = SameAsciiText(attribute, name);
        return !found;
    });
    return found;
}

QString TXmlPullReader::Attribute(std::string_view name) const
{
    QString found;
    ForEachAttribute(m_tag, [&](std::string_view attribute, std::string_view value, bool quoted) {
        if (!SameAsciiText(attribute, name))
            return true;
        if (quoted)
            found = UnescapedText(value);
        return false;
    });
    return found;
}

const QString& TXmlPullReader::CachedName(std::string_view name) const
{
    // A small table that a hostile document can only churn, never grow.
    std::size_t hash = name.size();
    for (const char c : name)
        hash = hash * 31 + static_cast<unsigned char>(c);
    TCachedName& slot = m_names[hash % m_names.size()];
    if (slot.Bytes != name || slot.Text.isNull()) {
        slot.Bytes.assign(name);
        slot.Text = Utf8Text(name);
    }
    return slot.Text;
}

void TXmlPullReader::FillNode(TXmlNode& node) const
{
    constexpr std::size_t kLongestCachedName = 32;
    // Attribute names repeat as element names do.
    const auto text = [this](std::string_view name) {
        return name.size() <= kLongestCachedName ? CachedName(name) : Utf8Text(name);
    };
    node.Name = text(m_name);
    ForEachAttribute(m_tag, [&](std::string_view name, std::string_view value, bool quoted) {
        if (quoted)
            node.Attributes().Add(text(name), UnescapedText(value));
        else
            node.Attributes().Add(text(name));
        return true;
    });
}

TXmlNode* TXmlPullReader::AddTo(TXmlNode& parent) const
{
    TXmlNode* node = parent.AddChild(QString());
    FillNode(*node);
    return node;
}

QString TXmlPullReader::Value() const
{
    return UnescapedText(m_value);
}

void TXmlPullReader::ReadValueInto(QString& target) const
{
    const std::string_view text = TrimBytes(m_value);
    const auto size = static_cast<qsizetype>(text.size());
    const qsizetype old = target.size();
    const bool plain =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '&'; });
    if (size == 0 || !plain || !target.isDetached() || target.capacity() < size) {
        target = Value();
        return;
    }
    target.resize(size);
    QChar* out = target.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(static_cast<char16_t>(text[static_cast<std::size_t>(i)]));
    // A longer text before leaves nothing behind the new end.
    if (old > size)
        std::fill(out + size, out + old, QChar());
}

void TXmlPullReader::ReadSubtree(TXmlNode& node)
{
    const int base = m_tokenDepth;
    TXmlNode* current = &node;
    for (;;) {
        switch (Next()) {
        case TToken::Start:
            current = AddTo(*current);
            break;
        case TToken::Value:
            current->Value = Value();
            break;
        case TToken::End:
            if (m_tokenDepth == base)
                return;
            current = current->Parent();
            break;
        case TToken::Finished:
            return;
        }
    }
}

} // namespace sv
