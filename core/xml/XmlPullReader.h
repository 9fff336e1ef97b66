#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace sv {

class TXmlNode;

// Reads UTF-8 text exactly as TXmlParser reads it, one element at a time, without a tree: each
// start tag is a Start, each text that TXmlParser would give the open element a Value (the last
// one counts), each end tag that closes an element an End. A self-closing element is a Start and
// an End at once, and the elements still open when the text stops are ended in turn, as the tree
// keeps them. Declarations outside the document element and anything after a second document
// element are skipped. The text must be valid UTF-8 (see IsStrictUtf8) without a byte-order mark.
class TXmlPullReader
{
public:
    enum class TToken { Start, Value, End, Finished };

    explicit TXmlPullReader(std::string_view text) noexcept : m_text(text) {}

    TToken Next();

    // The element of the last token: 0 for the document element, 1 for its children, ...
    int Depth() const noexcept { return m_tokenDepth; }
    // Start: the element's name, trimmed, as bytes.
    std::string_view Name() const noexcept { return m_name; }
    // Start: whether one of its attributes has that name, ignoring ASCII case.
    bool HasAttribute(std::string_view name) const;
    // Start: the value of its first attribute of that name, ignoring ASCII case, as FillNode
    // stores it; null when there is none or it has no quoted value.
    QString Attribute(std::string_view name) const;
    // Value: the raw text, neither trimmed nor unescaped.
    std::string_view RawValue() const noexcept { return m_value; }

    // How far the text has been read: Next reads nothing before it again, only the last token's
    // accessors still look back.
    std::size_t Position() const noexcept { return m_pos; }

    // Start: the element as TXmlParser would add it below parent (name and attributes).
    TXmlNode* AddTo(TXmlNode& parent) const;
    // Start: name and attributes into node.
    void FillNode(TXmlNode& node) const;
    // Value: the text as TXmlParser stores it, trimmed and unescaped.
    QString Value() const;
    // Value: the same into target, in target's own storage when the text is plain ASCII and fits,
    // so that a value read entry after entry is not allocated each time.
    void ReadValueInto(QString& target) const;
    // After a Start: reads the element's whole subtree into node (made by AddTo or FillNode),
    // up to and including its End.
    void ReadSubtree(TXmlNode& node);

private:
    // Element names repeat from entry to entry: each distinct short name is decoded once.
    const QString& CachedName(std::string_view name) const;

    struct TCachedName
    {
        std::string Bytes;
        QString Text;
    };
    mutable std::array<TCachedName, 64> m_names;

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_depth = 0;
    int m_tokenDepth = 0;
    bool m_inValue = false;
    bool m_rootTaken = false;
    bool m_finished = false;
    bool m_pendingEnd = false;
    std::string_view m_name;
    std::string_view m_tag;
    std::string_view m_value;
};

// The text of a piece of valid UTF-8 as the document's decoder gives it.
QString Utf8Text(std::string_view bytes);

} // namespace sv
