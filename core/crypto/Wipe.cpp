/*
 * Overwrites strings, byte buffers, streams and keys. Bytes, streams and keys get the one pattern
 * that WipePattern builds on its first call, while WipeString draws a new value each time. Both
 * take their values from one shared generator, which a lock guards against calls from several
 * threads.
 */
#include "core/crypto/Wipe.h"

#include "core/common/StreamIO.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

namespace sv {
namespace {

// Not for secrets: only picks the byte values that overwrite them.
std::uint8_t OrdinaryRandomByte()
{
    static std::mutex lock;
    static std::minstd_rand generator(
        static_cast<std::minstd_rand::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::lock_guard guard(lock);
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(generator));
}

} // namespace

const std::array<std::uint8_t, kWipePatternSize>& WipePattern()
{
    // The initialiser of a local static runs once even when threads race for it, so later calls
    // can read the pattern without a lock.
    static const auto pattern = [] {
        std::array<std::uint8_t, kWipePatternSize> bytes{};
        bytes.fill(OrdinaryRandomByte());
        return bytes;
    }();
    return pattern;
}

// The length stays as it was: a drawn value of 0x41 makes each character U+4141.
void WipeString(QString& text)
{
    if (text.isEmpty())
        return;
    // data() detaches a shared buffer first, so only this variable's characters change.
    std::memset(static_cast<void*>(text.data()), OrdinaryRandomByte(), static_cast<std::size_t>(text.size()) * 2);
}

void WipeBytes(std::span<std::uint8_t> bytes)
{
    const auto& pattern = WipePattern();
    for (std::size_t offset = 0; offset < bytes.size(); offset += kWipePatternSize) {
        // The last piece may be short: 5000 bytes are covered by 4096 and then 904.
        const std::size_t n = std::min(kWipePatternSize, bytes.size() - offset);
        std::memcpy(bytes.data() + offset, pattern.data(), n);
    }
}

void WipeBytes(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        WipeBytes(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())));
}

void WipeStream(QIODevice& stream)
{
    const qint64 size = stream.size();
    const auto& pattern = WipePattern();
    // The stream may stand anywhere; writing from there would miss the first bytes and run past
    // the old end.
    stream.seek(0);
    for (qint64 position = 0; position < size;) {
        const qint64 n = std::min<qint64>(kWipePatternSize, size - position);
        WriteBuffer(stream, pattern.data(), n);
        position += n;
    }
    TruncateStream(stream);
}

void WipeKey(TKey256& key)
{
    std::memcpy(key.data(), WipePattern().data(), TKey256::size());
}

} // namespace sv
