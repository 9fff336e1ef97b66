/*
 * Builds the canned HTTP replies of a mock server and takes the requests it has seen apart. The
 * JSON and redirect helpers both go through Reply, so the header rule sits in one place. On the
 * reading side malformed input never throws: a missing field, a broken JSON text or a foreign body
 * comes out as an empty or discarded value, which a route can test.
 */
#pragma once

// The pieces every route of the cloud mock answers with.
#include "core/common/Json.h"
#include "storage/signin/OAuthRedirect.h"
#include "tests/support/LocalHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>

namespace sv::test {

inline TCannedReply Reply(const QByteArray& statusLine, const QByteArray& body,
                          const QByteArray& type = "application/json")
{
    TCannedReply reply;
    reply.StatusLine = statusLine;
    reply.Body = body;
    // An empty type leaves the header out, which Found uses because its redirect has no body.
    if (!type.isEmpty())
        reply.Headers.append("Content-Type: " + type);
    return reply;
}

inline TCannedReply Json(const TJson& value)
{
    return Reply("HTTP/1.1 200 OK", QByteArray::fromStdString(value.dump()));
}

inline TCannedReply Found(const QString& location)
{
    TCannedReply reply = Reply("HTTP/1.1 302 Found", {}, {});
    reply.Headers.append("Location: " + location.toUtf8());
    return reply;
}

inline std::map<QString, QString> FormValues(const QByteArray& text)
{
    std::map<QString, QString> values;
    for (const QByteArray& pair : text.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // A pair without "=" or without a name is dropped: "a=1&=2&b" yields only a. Of repeated
        // names the last one wins, and only the value is decoded.
        if (equals > 0)
            values[QString::fromUtf8(pair.left(equals))] = FormDecode(QString::fromUtf8(pair.mid(equals + 1)));
    }
    return values;
}

inline TJson ParseOrNull(const QByteArray& text)
{
    // The final false turns exceptions off: bad text gives a discarded value, which is no object,
    // so JsonText answers it with an empty string.
    return TJson::parse(text.constData(), text.constData() + text.size(), nullptr, false);
}

inline QString JsonText(const TJson& object, const char* name)
{
    return object.is_object() && object.contains(name) ? FromJsonText(object[name]) : QString();
}

// The parts of a multipart form request, each with its headers; empty when the body is no such form.
inline QList<QByteArray> MultipartParts(const TSeenRequest& request)
{
    const QByteArray type = request.Header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    QList<QByteArray> parts;
    if (at < 0)
        return parts;
    // The 9 is the length of "boundary=". The rest of the header is taken as it stands, so the
    // boundary has to come last and unquoted.
    const QByteArray boundary = "--" + type.mid(at + 9);
    qsizetype from = request.Body.indexOf(boundary);
    while (from >= 0) {
        from += boundary.size();
        if (request.Body.mid(from, 2) == "--")
            break;
        const qsizetype next = request.Body.indexOf("\r\n" + boundary, from);
        if (next < 0)
            break;
        // Here from points at the line break after the boundary and next at the one before the
        // following boundary, so both stay out of the part. Stepping on to next + 2 lands on that
        // boundary's dashes.
        parts.append(request.Body.mid(from + 2, next - from - 2));
        from = next + 2;
    }
    return parts;
}

// The content of a part, after its headers.
inline QByteArray PartContent(const QByteArray& part)
{
    return part.mid(part.indexOf("\r\n\r\n") + 4);
}

} // namespace sv::test
