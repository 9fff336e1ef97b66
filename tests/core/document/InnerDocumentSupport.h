#pragma once

#include "core/document/InnerDocument.h"
#include "core/model/PassFile.h"
#include "core/xml/XmlParser.h"

#include <QString>

#include <ostream>

// Failures show the document's text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace sv::test {

// The inner document of a database as text, without the root it stands in.
inline QString WrittenInner(const TPassFile& database)
{
    TUtf8Builder out;
    WriteInnerDocument(database, out);
    const SecureBytes& bytes = out.Bytes();
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Reads inner elements as they stand in an enciphered document ("encrypted") or, with
// rootName "data", in one exchanged unenciphered; the way the database document reads them: an
// enciphered document with entries through the pull reader, any other through the tree.
inline void ReadInner(TPassFile& database, const QString& inner, const char* rootName = "encrypted")
{
    const QString root = QString::fromLatin1(rootName);
    const QString text = u'<' + root + u'>' + inner + QLatin1StringView("</") + root + u'>';
    TXmlParser parser;
    parser.LoadText(text);
    if (root == u"encrypted" && parser.Root()->GetChildNode(u"passwords")) {
        const QByteArray bytes = text.toUtf8();
        ReadInnerDocumentText(database, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return;
    }
    ReadInnerDocument(database, *parser.Root());
}

inline void RoundTrip(const TPassFile& source, TPassFile& target)
{
    ReadInner(target, WrittenInner(source));
}

} // namespace sv::test
