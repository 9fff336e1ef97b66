/*
 * Converts test data between hex, byte vectors, memory streams and Qt byte arrays, makes
 * repeatable patterns and reads whole files; the functions share no state.
 */
#include "tests/support/Bytes.h"

#include <QFile>
#include <QRegularExpression>

namespace sv::test {

Bytes FromHex(const std::string& hex)
{
    const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex));
    return Bytes(bytes.begin(), bytes.end());
}

std::string ToHex(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex().toStdString();
}

Bytes PatternBytes(std::size_t length, std::uint8_t seed)
{
    Bytes bytes(length);
    std::uint32_t state = seed;
    for (auto& b : bytes) {
        // A linear congruential step modulo 2^32. The byte is taken from bits 16 to 23 because the
        // lowest bits of such a generator repeat after a few steps. Seed 1 gives the state
        // 0x41C67EA6 and so the first byte 0xC6.
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

Bytes StreamBytes(const TMemoryStream& stream)
{
    return Bytes(stream.Bytes().begin(), stream.Bytes().end());
}

QByteArray StreamByteArray(const TMemoryStream& stream)
{
    return QByteArray(reinterpret_cast<const char*>(stream.Bytes().data()), qsizetype(stream.Bytes().size()));
}

QByteArray WithoutTimeOfWriting(const QByteArray& document)
{
    // Each filled element becomes the empty one, so two documents that differ only in it compare
    // equal.
    return QString::fromUtf8(document)
        .replace(QRegularExpression(QStringLiteral("<datetime>[^<]*</datetime>")), QStringLiteral("<datetime/>"))
        .toUtf8();
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace sv::test
