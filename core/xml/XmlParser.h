#pragma once

#include "core/common/SafeFile.h"
#include "core/xml/XmlNode.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace sv {

// The program's own small XML model: a forgiving tag scanner that stored documents, settings and
// exchange files go through, with the quirks those files rely on. It knows the five predefined
// entities and nothing of comments, CDATA, document types, namespaces or character references;
// values are trimmed. Reading never raises on malformed text: the tree keeps what was read
// before the point where reading stopped.
class TXmlParser
{
public:
    TXmlParser();
    TXmlParser(const TXmlParser&) = delete;
    TXmlParser& operator=(const TXmlParser&) = delete;
    ~TXmlParser();

    TXmlNode* Root() const noexcept { return FRoot.get(); }
    TXmlNode* Header() const noexcept { return FHeader.get(); }
    // The source text of the last load.
    const QString& Text() const noexcept { return FText; }

    // Removes the children of Root and Header and forgets the text; their own names and
    // attributes stay until a parse replaces the nodes.
    void Clear();
    void LoadText(const QString& text);
    // Reads the rest of the stream, or only size bytes when 0 < size < the rest. A byte-order mark
    // selects UTF-8 or UTF-16, else UTF-8; text that cannot be decoded leaves nothing to parse.
    // A cut that splits a character drops that character.
    void LoadFromStream(QIODevice& stream, qint64 size = 0);
    void LoadFromFile(const QString& fileName);
    // Write the loaded text as UTF-8, not the tree: GetText turns a tree into text.
    void SaveToStream(QIODevice& stream) const;
    void SaveToFile(const QString& fileName, TFileAccess access = TFileAccess::Private) const;
    // The declaration line, CR LF, then the tree without line breaks; empty when anything fails.
    QString GetText() const;
    // Zeroes the text in place, for documents that held secrets.
    void SecureClear();

private:
    struct TParseState
    {
        TXmlNode* Current = nullptr;
        bool InValue = false;
        bool RootTaken = false;
    };

    void Parse();
    // False when the element ends the document.
    bool OpenElement(QStringView tag, TParseState& state);

    QString FText;
    std::unique_ptr<TXmlNode> FRoot;
    std::unique_ptr<TXmlNode> FHeader;
};

} // namespace sv
