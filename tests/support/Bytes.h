#pragma once

#include "core/common/MemoryStream.h"
#include "core/common/SecureBytes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace sv::test {

using Bytes = std::vector<std::uint8_t>;

Bytes FromHex(const std::string& hex);
std::string ToHex(std::span<const std::uint8_t> bytes);

// length bytes of a fixed, repeatable pattern, different at every offset.
Bytes PatternBytes(std::size_t length, std::uint8_t seed = 1);

// The whole of a file; empty when it cannot be read.
QByteArray FileBytes(const QString& path);

Bytes StreamBytes(const TMemoryStream& stream);
QByteArray StreamByteArray(const TMemoryStream& stream);
// A database document with its time of writing blanked out, for documents written at other moments.
QByteArray WithoutTimeOfWriting(const QByteArray& document);

inline std::span<const std::uint8_t> Span(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

} // namespace sv::test
