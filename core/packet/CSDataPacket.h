#pragma once

#include "core/common/Keys.h"
#include "core/common/SecureBytes.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

namespace sv {

inline constexpr std::uint32_t kPacketSignature = 0xB7D20014;
inline constexpr std::uint32_t kPacketHeaderSize = 12;

// Mode flags of a packet; other bits are carried but mean nothing.
inline constexpr std::uint32_t kPacketAesEcb = 1;
inline constexpr std::uint32_t kPacketCompressed = 2;
inline constexpr std::uint32_t kPacketAesCbc = 4;
inline constexpr std::uint32_t kPacketAesGcm = 8;

// Limits on what a received packet may declare.
inline constexpr std::uint32_t kMaxPacketTextSize = 65535;
inline constexpr std::uint32_t kMaxPacketDataSize = 134217728;

// The result set locally when the data block cannot be written out.
inline constexpr std::uint32_t kPacketWriteFailed = 6;

// One request to the enterprise server or one reply from it: a 12-byte header (signature, total
// size, mode flags), then the body (request type, result, and three blocks each after its size),
// zlib-compressed and enciphered as the flags say. Each size field always equals its block's
// length; the blocks wipe their memory when they are cleared or released.
struct TCSDataPacket
{
    std::uint32_t dwRequestType = 0;
    std::uint32_t dwResult = 0;
    std::uint32_t dwTextSize = 0;
    SecureBytes lpText; // UTF-8, no terminator
    std::uint32_t dwDataSize = 0;
    SecureBytes lpData;
    std::uint32_t dwDataSize2 = 0;
    SecureBytes lpData2;

    // Writes the whole packet from the stream's start and leaves the position at 0: compressed
    // first when the mode asks, then enciphered with the highest cipher flag (GCM, CBC, ECB).
    void SaveToStream(QIODevice& AStream, const TKey256& AKey, std::uint32_t AMode) const;
    // Reads a packet from the stream's position, which stands at the mode flags: the caller has
    // read and checked the signature and the total size. The record is emptied first. When the
    // body is enciphered or compressed the stream is emptied once it has been read. A text above
    // 65535 or a data block above 128 MiB raises "Out of memory."; a block that runs past the
    // body's end raises EInvalidFileFormat; a body that ends before a size field reads it as 0.
    void LoadFromStream(QIODevice& AStream, const TKey256& AKey);

    void Finalize() noexcept;
    void ClearText() noexcept;
    void ClearData() noexcept;
    void ClearData2() noexcept;

    // An empty text leaves the block cleared.
    void SetTextString(const QString& text);
    void SetDataString(const QString& text);
    void SetData2String(const QString& text);
    QString GetTextString() const;
    QString GetDataString() const;
    QString GetData2String() const;

    // The data block becomes the stream's whole content.
    void SetDataFromStream(QIODevice& stream);
    // Writes the data block at the stream's position and rewinds it. An empty block or a short
    // write sets dwResult to 6, clears the block and ends with the silent abort.
    void CopyDataToStream(QIODevice& stream);
};

} // namespace sv
