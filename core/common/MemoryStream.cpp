/*
 * Keeps a byte buffer behind the QIODevice interface, with the device's own position as the
 * cursor. Reads and writes arrive at readData and writeData, which copy at pos() and leave
 * advancing it to QIODevice, while Take and Extend hand out pointers into the storage and advance
 * it themselves. Such a pointer holds only until the storage is next resized.
 */
#include "core/common/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace sv {

TMemoryStream::TMemoryStream() : TMemoryStream(SecureBytes{}) {}

TMemoryStream::TMemoryStream(std::span<const std::uint8_t> bytes)
    : TMemoryStream(SecureBytes(bytes.begin(), bytes.end()))
{
}

TMemoryStream::TMemoryStream(SecureBytes bytes) : m_bytes(std::move(bytes))
{
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void TMemoryStream::SetSize(qint64 size)
{
    m_bytes.resize(static_cast<std::size_t>(std::max<qint64>(size, 0)));
    if (pos() > size)
        seek(size);
}

const std::uint8_t* TMemoryStream::Take(qint64 count)
{
    const qint64 position = pos();
    // Compared by subtraction, so a huge count cannot overflow; a position past the end leaves a
    // negative remainder, which refuses even a count of 0.
    if (count < 0 || size() - position < count)
        return nullptr;
    seek(position + count);
    return m_bytes.data() + position;
}

std::uint8_t* TMemoryStream::Extend(qint64 count)
{
    const qint64 position = pos();
    // The gap goes through the zeroing resize first, since resize_for_overwrite would leave it
    // unset.
    if (position > size())
        m_bytes.resize(static_cast<std::size_t>(position));
    if (position + count > size())
        m_bytes.resize_for_overwrite(static_cast<std::size_t>(position + count));
    seek(position + count);
    return m_bytes.data() + position;
}

bool TMemoryStream::seek(qint64 position)
{
    return position >= 0 && QIODevice::seek(position);
}

qint64 TMemoryStream::readData(char* data, qint64 maxSize)
{
    const qint64 available = size() - pos();
    const qint64 count = std::clamp<qint64>(available, 0, maxSize);
    if (count > 0)
        std::memcpy(data, m_bytes.data() + pos(), static_cast<std::size_t>(count));
    return count;
}

qint64 TMemoryStream::writeData(const char* data, qint64 maxSize)
{
    const auto position = static_cast<std::size_t>(pos());
    const auto count = static_cast<std::size_t>(maxSize);
    if (position > m_bytes.size())
        m_bytes.resize(position);
    // With 10 bytes stored, a write of 5 at position 8 overwrites 2 and appends 3.
    const std::size_t overwritten = std::min(count, m_bytes.size() - position);
    if (overwritten > 0)
        std::memcpy(m_bytes.data() + position, data, overwritten);
    m_bytes.append(reinterpret_cast<const std::uint8_t*>(data) + overwritten, count - overwritten);
    return maxSize;
}

} // namespace sv
