/*
 * Writes a multipart form with an optional leading field and one file part into an open file,
 * which can then serve as a request body. The boundary from FreshBoundary must also stand in the
 * request's Content-Type header, or the receiver cannot split the parts.
 */
#include "storage/cloud/MultipartBody.h"

#include "core/common/Exceptions.h"
#include "core/crypto/SecureRandom.h"

#include <QFile>

namespace sv {
namespace {

// A quote or a line break would end the file name of the part early.
QByteArray QuotedPartName(const QString& name)
{
    // Works on UTF-8 bytes, so other characters pass unchanged; the name a"b becomes a\"b.
    QByteArray quoted;
    for (const char c : name.toUtf8())
        if (c == '"' || c == '\\')
            quoted += '\\' + QByteArray(1, c);
        else if (c == '\r' || c == '\n')
            quoted += ' ';
        else
            quoted += c;
    return quoted;
}

} // namespace

QByteArray FreshBoundary()
{
    // Twelve random bytes become 24 hex digits, so the boundary has 26 characters.
    unsigned char bytes[12];
    SecureRandomBytes(bytes, sizeof bytes);
    return "sv" + QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex();
}

void WriteMultipartBody(QFile& into, const QByteArray& boundary, const TMultipartField& field, const QString& name,
                        const QString& contentFile)
{
    // Opened before anything is written, so an unreadable source leaves the target untouched.
    QFile source(contentFile);
    if (!source.open(QIODevice::ReadOnly))
        throw EFOpenError(contentFile, source.errorString());
    auto put = [&](const QByteArray& bytes) {
        if (into.write(bytes) != bytes.size())
            throw EWriteError(into.errorString());
    };
    if (!field.Name.isEmpty())
        put("--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field.Name + "\"\r\n" +
            (field.ContentType.isEmpty() ? QByteArray() : "Content-Type: " + field.ContentType + "\r\n") + "\r\n" +
            field.Value + "\r\n");
    put("--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + QuotedPartName(name) +
        "\"\r\nContent-Type: application/octet-stream\r\n\r\n");
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty())
        put(chunk);
    // An empty read means either the end or a failure; without this check a truncated file would
    // be closed off as a complete form.
    if (source.error() != QFileDevice::NoError)
        throw EReadError();
    // The leading line break belongs to the boundary, not to the file's content.
    put("\r\n--" + boundary + "--\r\n");
    // Buffered bytes may fail to reach the disk only now.
    if (!into.flush())
        throw EWriteError(into.errorString());
}

} // namespace sv
