#include "core/files/HeaderBytes.h"

#include "core/common/Exceptions.h"

namespace sv {
namespace {

constexpr char kHeaderEnd[] = "</header>";
constexpr qint64 kChunkSize = 8192;

// Reads up to count bytes onto the end of bytes; false when nothing more came.
bool Append(QIODevice& stream, QByteArray& bytes, qint64 count)
{
    const qsizetype old = bytes.size();
    bytes.resize(old + count);
    const qint64 got = stream.read(bytes.data() + old, count);
    if (got < 0)
        throw EReadError();
    bytes.resize(old + got);
    return got > 0;
}

} // namespace

QByteArray ReadHeaderBytes(QIODevice& stream, qint64 first)
{
    QByteArray bytes;
    if (!Append(stream, bytes, first))
        return bytes;
    qsizetype searchFrom = 0;
    while (bytes.indexOf(kHeaderEnd, searchFrom) < 0) {
        // A header start is needed before the end is worth waiting for.
        if (bytes.indexOf("<header") < 0)
            break;
        searchFrom = std::max<qsizetype>(0, bytes.size() - qsizetype(sizeof(kHeaderEnd)));
        if (!Append(stream, bytes, kChunkSize))
            break;
    }
    return bytes;
}

} // namespace sv
