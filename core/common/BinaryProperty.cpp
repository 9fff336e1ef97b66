/*
 * Writes and reads a length-prefixed byte block, raising EReadError on input that is cut short or
 * claims a negative size.
 */
#include "core/common/BinaryProperty.h"

#include "core/common/Exceptions.h"
#include "core/common/StreamIO.h"

#include <QtEndian>

#include <algorithm>

namespace sv {
namespace {

// A claimed size is only trusted as far as bytes actually arrive.
constexpr qint64 kReadChunk = 64 * 1024;

} // namespace

void WriteBinaryProperty(QIODevice& stream, QByteArrayView bytes)
{
    const qint64 size = qToLittleEndian<qint64>(bytes.size());
    WriteBuffer(stream, &size, sizeof size);
    WriteBuffer(stream, bytes.data(), bytes.size());
}

QByteArray ReadBinaryProperty(QIODevice& stream)
{
    qint64 size = 0;
    if (ReadFully(stream, &size, sizeof size) != sizeof size)
        throw EReadError();
    size = qFromLittleEndian(size);
    if (size < 0)
        throw EReadError();
    QByteArray bytes;
    while (bytes.size() < size) {
        // Growing by at most 64 KiB per step means a false size costs one spare chunk before the
        // read fails, not one huge allocation. A block of 150000 bytes arrives as 65536, 65536 and
        // 18928.
        const qint64 chunk = std::min(kReadChunk, size - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + chunk);
        if (ReadFully(stream, bytes.data() + at, chunk) != chunk)
            throw EReadError();
    }
    return bytes;
}

} // namespace sv
