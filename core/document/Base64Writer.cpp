/*
 * Turns writes split at arbitrary points into one continuous base64 text, carrying up to two
 * leftover bytes from one call to the next; without Finish after the last write, those bytes never
 * reach the target.
 */
#include "core/document/Base64Writer.h"

#include "core/common/Base64.h"
#include "core/common/StreamIO.h"

#include <algorithm>

namespace sv {
namespace {

// Whole groups only, so that no padding falls inside the text.
constexpr std::size_t kPieceBytes = 3 * 16384;

} // namespace

TBase64Writer::TBase64Writer(QIODevice& target) : m_target(target), m_text(Base64EncodedSize(kPieceBytes)) {}

// The count must not exceed kPieceBytes, since m_text has room for just that: 49152 bytes become
// 65536 characters.
void TBase64Writer::Encode(const std::uint8_t* bytes, std::size_t count)
{
    const std::size_t length = EncodeBase64(std::span(bytes, count), m_text.data());
    WriteBuffer(m_target, m_text.data(), static_cast<qint64>(length));
}

qint64 TBase64Writer::writeData(const char* data, qint64 size)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    auto count = static_cast<std::size_t>(size);
    if (m_pendingCount > 0) {
        const std::size_t taken = std::min(count, m_pending.size() - m_pendingCount);
        std::copy_n(bytes, taken, m_pending.data() + m_pendingCount);
        m_pendingCount += taken;
        bytes += taken;
        count -= taken;
        // Still short of a group: going on would reset m_pendingCount below and lose the bytes
        // held.
        if (m_pendingCount < m_pending.size())
            return size;
        Encode(m_pending.data(), m_pending.size());
        m_pendingCount = 0;
    }
    // With 2 bytes pending, a write of 6 gives 1 to that group, encodes 3 here and keeps 2.
    const std::size_t whole = count - count % 3;
    for (std::size_t offset = 0; offset < whole; offset += kPieceBytes)
        Encode(bytes + offset, std::min(kPieceBytes, whole - offset));
    m_pendingCount = count - whole;
    std::copy_n(bytes + whole, m_pendingCount, m_pending.data());
    return size;
}

void TBase64Writer::Finish()
{
    if (m_pendingCount > 0)
        Encode(m_pending.data(), m_pendingCount);
    m_pendingCount = 0;
}

} // namespace sv
