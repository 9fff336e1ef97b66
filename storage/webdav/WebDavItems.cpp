/*
 * Turns the XML reply of a PROPFIND into the entries of a folder listing. TReader walks the stream
 * once and collects the raw texts of each response by element depth; ParsePropfindReply then drops
 * the folder's own response, decodes the names and converts sizes, dates and tags. Structural
 * trouble raises an exception, while a single unreadable size or date only falls back to 0 or to
 * an invalid date.
 */
#include "storage/webdav/WebDavItems.h"

#include "core/common/Exceptions.h"

#include <QStringDecoder>
#include <QTimeZone>
#include <QUrl>
#include <QXmlStreamReader>

#include <optional>

namespace sv {
namespace {

// The namespace decides, not the prefix, so "D:href" and "d:href" are the same element; the local
// name is compared without case.
bool IsDav(const QXmlStreamReader& reader, QLatin1StringView name)
{
    return reader.namespaceUri() == QLatin1StringView("DAV:") && reader.name().compare(name, Qt::CaseInsensitive) == 0;
}

// The path an href names, decoded, without a final "/"; an absolute href loses its scheme and host.
QString HrefPath(const QString& href)
{
    QString path = href;
    if (path.contains(QStringLiteral("://")))
        path = QUrl(href).path(QUrl::FullyEncoded);
    path = QUrl::fromPercentEncoding(path.toUtf8());
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The last segment of a decoded href; a "/" in the very last position is ignored.
QString LastSegment(const QString& decoded)
{
    qsizetype end = decoded.size();
    if (end > 0 && decoded.at(end - 1) == QLatin1Char('/'))
        --end;
    // For "/dav/a/" the end moves to 6, the slash before it is at 4 and "a" remains. A lone "/"
    // leaves an empty name, which the caller skips.
    const qsizetype slash = decoded.lastIndexOf(QLatin1Char('/'), end - 1);
    return decoded.mid(slash + 1, end - slash - 1);
}

// What one response element has yielded so far. The texts stay raw and grow piece by piece; the In
// flags say which of its elements are open, while SeenPropstat stays set for the rest of the
// response.
struct TResponse
{
    QString Href;
    bool SeenPropstat = false;
    bool InFirstPropstat = false;
    bool InProp = false;
    bool InResourceType = false;
    bool Folder = false;
    QString Length;
    QString Tag;
    QString Modified;
};

class TReader
{
public:
    TReader(const QByteArray& reply, const QByteArray& charset)
    {
        // QXmlStreamReader honours the XML declaration; a reply that declares nothing is read in the
        // Content-Type's charset, UTF-8 by default.
        const bool declares = reply.left(100).contains("encoding=");
        // An unknown charset name gives no encoding, and the bytes then go to the XML reader as
        // they are.
        std::optional<QStringConverter::Encoding> encoding =
            charset.isEmpty() ? std::nullopt : QStringConverter::encodingForName(charset.constData());
        if (!declares && encoding && *encoding != QStringConverter::Utf8)
            m_xml.addData(QStringDecoder(*encoding).decode(reply));
        else
            m_xml.addData(reply);
    }

    // One pass over the stream, steered by depth: multistatus is 1, response 2, href and propstat
    // 3, prop 4, the properties 5 and collection 6. A root other than multistatus never sets
    // multistatusDepth, so no response is opened and the result is empty.
    std::vector<TResponse> Responses()
    {
        std::vector<TResponse> responses;
        int depth = 0;
        // Where the multistatus is open, and the response being read.
        int multistatusDepth = -1;
        // Points into the vector, which may move when it grows. That holds because a new response
        // starts only at depth 2, where the former one has already been closed and the pointer is
        // set anew.
        TResponse* current = nullptr;
        enum class TText { None, Href, Length, Tag, Modified } text = TText::None;
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::DTD:
                // Refusing the declaration itself means that no entity defined in a reply is ever
                // expanded.
                throw Exception(QStringLiteral("The folder listing holds a document type declaration."));
            case QXmlStreamReader::StartElement: {
                if (++depth > kPropfindDepthLimit)
                    throw Exception(QStringLiteral("The folder listing is nested too deeply."));
                // Every start and end tag stops the collecting, so only text directly inside a
                // wanted element, before any child of it, is taken.
                text = TText::None;
                if (depth == 1) {
                    if (IsDav(m_xml, QLatin1StringView("multistatus")))
                        multistatusDepth = 1;
                } else if (multistatusDepth == 1 && depth == 2) {
                    if (IsDav(m_xml, QLatin1StringView("response"))) {
                        responses.emplace_back();
                        current = &responses.back();
                    }
                } else if (current != nullptr) {
                    ReadStart(*current, depth, text);
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                // Here depth is still that of the element being closed; it is lowered only after
                // the flags are cleared.
                if (current != nullptr) {
                    if (depth == 2)
                        current = nullptr;
                    else if (depth == 3)
                        current->InFirstPropstat = false;
                    else if (depth == 4 && current->InProp)
                        current->InProp = false;
                    else if (depth == 5)
                        current->InResourceType = false;
                }
                text = TText::None;
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (current != nullptr) {
                    // The reader may deliver one text in several pieces, for instance around a
                    // CDATA section, so the parts are appended.
                    const QString part = m_xml.text().toString();
                    switch (text) {
                    case TText::Href:
                        current->Href += part;
                        break;
                    case TText::Length:
                        current->Length += part;
                        break;
                    case TText::Tag:
                        current->Tag += part;
                        break;
                    case TText::Modified:
                        current->Modified += part;
                        break;
                    case TText::None:
                        break;
                    }
                }
                break;
            default:
                break;
            }
        }
        // The loop also ends on an error, and a reply that was cut off counts as one, so a partial
        // listing is not returned.
        if (m_xml.hasError())
            throw Exception(QStringLiteral("The folder listing cannot be read: %1").arg(m_xml.errorString()));
        return responses;
    }

private:
    // The kind of text is a template parameter because its enum is local to Responses and cannot
    // be named here.
    template <typename TTextKind>
    void ReadStart(TResponse& response, int depth, TTextKind& text)
    {
        if (depth == 3) {
            // The first href with any text wins; a later one in the same response is ignored.
            if (IsDav(m_xml, QLatin1StringView("href")) && response.Href.isEmpty())
                text = TTextKind::Href;
            else if (IsDav(m_xml, QLatin1StringView("propstat")) && !response.SeenPropstat)
                response.SeenPropstat = response.InFirstPropstat = true;
        } else if (depth == 4 && response.InFirstPropstat) {
            response.InProp = IsDav(m_xml, QLatin1StringView("prop"));
        } else if (depth == 5 && response.InProp) {
            if (IsDav(m_xml, QLatin1StringView("resourcetype")))
                response.InResourceType = true;
            else if (IsDav(m_xml, QLatin1StringView("getcontentlength")))
                text = TTextKind::Length;
            else if (IsDav(m_xml, QLatin1StringView("getetag")))
                text = TTextKind::Tag;
            else if (IsDav(m_xml, QLatin1StringView("getlastmodified")))
                text = TTextKind::Modified;
        } else if (depth == 6 && response.InResourceType && IsDav(m_xml, QLatin1StringView("collection"))) {
            response.Folder = true;
        }
    }

    QXmlStreamReader m_xml;
};

// An RFC 1123 date as Qt's RFC 2822 reader takes it: the zone as an offset.
QString HttpDateText(const QString& date)
{
    QString text = date.trimmed();
    // "Tue, 15 Nov 1994 08:12:31 GMT" ends in "+0000" afterwards; a date with any other ending is
    // only trimmed.
    if (text.endsWith(QStringLiteral(" GMT")) || text.endsWith(QStringLiteral(" UTC")))
        text = text.left(text.size() - 4) + QStringLiteral(" +0000");
    return text;
}

QString Unquoted(const QString& tag)
{
    const QString trimmed = tag.trimmed();
    // A weak tag such as W/"abc" does not start with a quote and stays whole; the length check
    // keeps a lone quote from counting as both ends.
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

} // namespace

std::vector<TWebDavItem> ParsePropfindReply(const QByteArray& reply, const QString& folderPath,
                                            const QByteArray& charset)
{
    if (reply.size() > kPropfindReplyLimit)
        throw Exception(QStringLiteral("The answer is too large."));
    std::vector<TResponse> responses = TReader(reply, charset).Responses();

    // The folder's own response is the one whose href names it, wherever it stands; without such a one,
    // the first.
    QString own = folderPath;
    // HrefPath cuts final slashes as well, so "/dav/docs/" and "/dav/docs" match whichever form
    // the server sends.
    while (own.endsWith(QLatin1Char('/')))
        own.chop(1);
    std::size_t skipped = 0;
    for (std::size_t at = 0; at < responses.size(); ++at)
        if (HrefPath(responses[at].Href.trimmed()) == own) {
            skipped = at;
            break;
        }

    // One zone for the whole listing: asking the C library for each entry reads its zone file each time.
    const QTimeZone local = QTimeZone::systemTimeZone();
    std::vector<TWebDavItem> items;
    items.reserve(responses.size());
    for (std::size_t at = 0; at < responses.size(); ++at) {
        if (at == skipped)
            continue;
        const TResponse& response = responses[at];
        const QString decoded = QUrl::fromPercentEncoding(response.Href.trimmed().toUtf8());
        if (decoded.isEmpty())
            continue;
        const QString name = LastSegment(decoded);
        // Both names ending in the upload suffix and hrefs without a last segment are left out.
        if (name.isEmpty() || name.endsWith(QLatin1StringView(kUploadTempSuffix)))
            continue;
        bool number = false;
        // A folder has size 0 whatever the server sends; a length that is missing, no number or
        // beyond 64 bits leaves number false and gives 0 too.
        const qint64 size = response.Folder ? 0 : response.Length.trimmed().toLongLong(&number);
        QDateTime modified;
        if (!response.Modified.trimmed().isEmpty()) {
            modified = QDateTime::fromString(HttpDateText(response.Modified), Qt::RFC2822Date);
            // A date that cannot be read stays invalid rather than failing the whole listing.
            if (modified.isValid())
                modified = modified.toTimeZone(local);
        }
        items.emplace_back(name, response.Folder, modified, Unquoted(response.Tag), number ? size : 0);
    }
    return items;
}

} // namespace sv
