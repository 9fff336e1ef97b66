/*
 * Turns plain bytes written in pieces of any size into one AES stream on the target device. The
 * constructor sends the random IV or nonce first, writeData gathers bytes in m_pending, and Pass
 * enciphers that buffer in place and forwards it each time it fills. Finish has to follow the last
 * write, because the destructor adds neither the final block nor the tag.
 */
#include "core/crypto/CipherWriter.h"

#include "core/common/Exceptions.h"
#include "core/common/StreamIO.h"
#include "core/crypto/AesSizes.h"
#include "core/crypto/SecureRandom.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace sv {
namespace {

// Small enough to stay in the processor's cache, a whole number of blocks.
constexpr std::size_t kCipherChunkSize = 65536;

TChainingMode ModeOf(TEncryptionType cipherType)
{
    switch (cipherType) {
    case etAES_ECB:
        return TChainingMode::ECB;
    case etAES_CBC:
        return TChainingMode::CBC;
    case etAES_GCM:
        return TChainingMode::GCM;
    }
    throw ECipherException(QStringLiteral("Unsupported cipher type"));
}

} // namespace

TCipherWriter::TCipherWriter(TEncryptionType cipherType, std::span<const std::uint8_t> key, QIODevice& target)
    : m_type(cipherType), m_target(target)
{
    const TChainingMode mode = ModeOf(cipherType);
    std::array<std::uint8_t, kAesBlockSize> iv{};
    // ECB takes no IV, so the size is 0 and no random bytes are drawn or stored ahead of the
    // cipher text.
    const std::size_t ivSize = mode == TChainingMode::CBC   ? kAesBlockSize
                               : mode == TChainingMode::GCM ? kGcmNonceSize
                                                            : 0;
    if (ivSize > 0)
        SecureRandomBytes(iv.data(), static_cast<qint64>(ivSize));
    m_key = std::make_unique<TAESKeyObject>(key, mode, true, std::span<const std::uint8_t>(iv.data(), ivSize));
    WriteBuffer(m_target, iv.data(), static_cast<qint64>(ivSize));
    m_pending.reserve(kCipherChunkSize);
}

TCipherWriter::~TCipherWriter() = default;

void TCipherWriter::Pass(bool all)
{
    // With 100 bytes held and all false, 96 go out and 4 wait for the rest of their block.
    const std::size_t count = all ? m_pending.size() : m_pending.size() - m_pending.size() % kAesBlockSize;
    if (count == 0)
        return;
    m_key->Transform(m_pending.data(), static_cast<qsizetype>(count), QStringLiteral("BCrypt cipher"));
    WriteBuffer(m_target, m_pending.data(), static_cast<qint64>(count));
    const std::size_t rest = m_pending.size() - count;
    std::memmove(m_pending.data(), m_pending.data() + count, rest);
    // The remainder now sits at the front, so this wipes exactly what lies behind it: for 100
    // bytes held and 96 sent, bytes 4 to 99. It must precede the resize, after which those bytes
    // are out of reach.
    OPENSSL_cleanse(m_pending.data() + rest, count);
    m_pending.resize(rest);
}

qint64 TCipherWriter::writeData(const char* data, qint64 size)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    auto left = static_cast<std::size_t>(size);
    while (left > 0) {
        // Never 0 here: a full buffer is a whole number of blocks, so Pass(false) empties it
        // before the next round.
        const std::size_t taken = std::min(left, kCipherChunkSize - m_pending.size());
        m_pending.append(bytes, taken);
        bytes += taken;
        left -= taken;
        if (m_pending.size() == kCipherChunkSize)
            Pass(false);
    }
    return size;
}

void TCipherWriter::Finish()
{
    if (m_type == etAES_GCM) {
        // GCM needs no padding, so an incomplete last block goes out at its own length.
        Pass(true);
        std::array<std::uint8_t, kGcmTagSize> tag{};
        int finalLength = 0;
        const QString operation = QStringLiteral("BCryptEncrypt(AES-GCM)");
        // The tag exists only once the encryption is finalised, hence the order of the two calls.
        if (EVP_EncryptFinal_ex(m_key->Context(), tag.data(), &finalLength) != 1 ||
            EVP_CIPHER_CTX_ctrl(m_key->Context(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, tag.data()) != 1)
            RaiseCipherError(operation);
        WriteBuffer(m_target, tag.data(), kGcmTagSize);
        return;
    }
    Pass(false);
    // The final block: the bytes left over, zeros, and their count in the last byte.
    const std::size_t remainder = m_pending.size();
    m_pending.resize(kAesBlockSize);
    std::fill(m_pending.data() + remainder, m_pending.data() + kAesBlockSize, std::uint8_t{0});
    // Five bytes left over give those five, ten zeros and a 5; none left over still gives a whole
    // block of zeros, so a reader always finds a count.
    m_pending[kAesBlockSize - 1] = static_cast<std::uint8_t>(remainder);
    m_key->Transform(m_pending.data(), kAesBlockSize, QStringLiteral("BCryptEncrypt(final)"));
    WriteBuffer(m_target, m_pending.data(), kAesBlockSize);
    m_pending.clear();
}

} // namespace sv
