#pragma once

#include "core/common/SecureBytes.h"

#include <QIODevice>

namespace sv {

// A random-access stream in memory whose storage is wiped whenever it is released or moved.
// Opened for reading and writing on construction; the position may pass the end, and a write
// there fills the gap with zeros.
class TMemoryStream : public QIODevice
{
public:
    TMemoryStream();
    explicit TMemoryStream(SecureBytes bytes);
    explicit TMemoryStream(std::span<const std::uint8_t> bytes);

    const SecureBytes& Bytes() const noexcept { return m_bytes; }
    SecureBytes& Bytes() noexcept { return m_bytes; }
    void SetSize(qint64 size);

    // Direct access for bulk transforms; both move the position past the bytes.
    // Take: the next count bytes, or nothing when fewer remain.
    const std::uint8_t* Take(qint64 count);
    // Room for count bytes at the position, which the caller must fill at once: bytes added past
    // the old end are not cleared first.
    std::uint8_t* Extend(qint64 count);

    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(m_bytes.size()); }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    SecureBytes m_bytes;
};

} // namespace sv
