/*
 * Enciphers and deciphers whole streams in three AES layouts and computes how large each output
 * gets. The ECB and CBC forms share one body, which moves the full blocks in chunks and then
 * handles the final block with its count of leftover bytes. GCM uses the same chunk mover between
 * a nonce and a tag; its deciphered bytes are cut off again, or never leave a staging stream, when
 * the tag does not hold. Each form takes its length from the source's remaining size before it
 * reads, so the source must be able to tell that size.
 */
#include "core/crypto/AesStreams.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/SecureBytes.h"
#include "core/common/StreamIO.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace sv {
namespace {

constexpr qint64 kBlockSize = 16;
constexpr qint64 kChunkSize = 1048576;
// Small enough to stay in the processor's cache between read, transform and write.
constexpr qint64 kWorkBufferSize = 65536;
constexpr qint64 kProgressStep = 65536;
constexpr qint64 kNonceSize = 12;
constexpr qint64 kTagSize = 16;

using TBlock = std::array<std::uint8_t, kBlockSize>;

[[noreturn]] void RaiseInvalidFormat()
{
    throw ECipherException(kInvalidFileFormat);
}

void ReadExactlyOrRaise(QIODevice& source, void* buffer, qint64 count)
{
    if (ReadFully(source, buffer, count) != count)
        RaiseInvalidFormat();
}

void RandomBytesOrRaise(std::uint8_t* buffer, int count)
{
    if (RAND_bytes(buffer, count) != 1)
        RaiseCipherError(QStringLiteral("BCryptGenRandom"));
}

// Progress is reported once at least 64 KiB have passed since the last report.
class TChunkProgress
{
public:
    TChunkProgress(TStreamProgressEvent progress, qint64 total) : m_progress(std::move(progress)), m_total(total) {}

    // A report carries the running total. 1 MiB plus 10000 bytes, added as two chunks, gives one
    // report at 1048576; the last 10000 stay pending, so the final report can fall short of
    // m_total.
    void Add(qint64 count)
    {
        if (!m_progress)
            return;
        m_pending += count;
        if (m_pending >= kProgressStep) {
            m_done += m_pending;
            m_pending = 0;
            ReportProgress(m_progress, m_done, m_total);
        }
    }

private:
    TStreamProgressEvent m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    qint64 m_pending = 0;
};

// Moves count bytes from source through the key to target, 1 MiB at a time. Between two memory
// streams the bytes go straight from one to the other, so that no second copy is made.
void AESCryptChunks(TAESKeyObject& key, QIODevice& source, QIODevice& target, qint64 count, TChunkProgress& progress,
                    const QString& operation)
{
    auto* memorySource = dynamic_cast<TMemoryStream*>(&source);
    auto* memoryTarget = dynamic_cast<TMemoryStream*>(&target);
    const bool direct = memorySource && memoryTarget && memorySource != memoryTarget;
    // The whole output at once, with room for a final block: growing chunk by chunk copies it again and again.
    if (direct && count > 0)
        memoryTarget->Bytes().reserve(static_cast<std::size_t>(memoryTarget->pos() + count + kBlockSize));
    SecureBytes buffer(direct ? 0 : static_cast<std::size_t>(std::clamp<qint64>(count, 0, kWorkBufferSize)));
    while (count > 0) {
        const qint64 n = std::min(count, kChunkSize);
        if (direct) {
            const std::uint8_t* input = memorySource->Take(n);
            if (!input)
                RaiseInvalidFormat();
            std::uint8_t* output = memoryTarget->Extend(n);
            try {
                key.Transform(input, output, n, operation);
            } catch (...) {
                // The target has already grown by n and may hold part of a failed transform's
                // output, so this chunk is zeroed; earlier chunks stay.
                std::memset(output, 0, static_cast<std::size_t>(n));
                throw;
            }
        } else {
            for (qint64 done = 0; done < n;) {
                const qint64 piece = std::min(n - done, kWorkBufferSize);
                ReadExactlyOrRaise(source, buffer.data(), piece);
                key.Transform(buffer.data(), piece, operation);
                WriteBuffer(target, buffer.data(), piece);
                done += piece;
            }
        }
        count -= n;
        progress.Add(n);
    }
}

// The shared body of ECB and CBC: the chain, if any, lives in the key object.
void CryptBlocksWithFinalBlock(TAESKeyObject& key, QIODevice& source, QIODevice& target, qint64 length,
                               const TStreamProgressEvent& progress)
{
    TChunkProgress chunkProgress(progress, length);
    const QString operation = QStringLiteral("BCrypt cipher");
    TBlock last{};
    if (key.Encrypting()) {
        // Of 35 bytes, 32 go through the chunks, and the final block holds the last 3, twelve
        // zeros and the count 3. With 32 bytes the remainder is 0 and a final block still follows,
        // since deciphering takes the last block as the one with the count. The remainder is at
        // most 15, so the count's byte is free.
        const qint64 remainder = length % kBlockSize;
        AESCryptChunks(key, source, target, length - remainder, chunkProgress, operation);
        ReadExactlyOrRaise(source, last.data(), remainder);
        last[kBlockSize - 1] = static_cast<std::uint8_t>(remainder);
        key.Transform(last.data(), kBlockSize, QStringLiteral("BCryptEncrypt(final)"));
        WriteBuffer(target, last.data(), kBlockSize);
    } else {
        // The callers have checked that length is a multiple of 16 and at least 16, so this count
        // is never negative.
        AESCryptChunks(key, source, target, length - kBlockSize, chunkProgress, operation);
        ReadExactlyOrRaise(source, last.data(), kBlockSize);
        key.Transform(last.data(), kBlockSize, QStringLiteral("BCryptDecrypt(final)"));
        // Stored files keep this quirk: the count in the final block can claim more than 16 bytes.
        const int kept = std::min<int>(last[kBlockSize - 1], kBlockSize);
        WriteBuffer(target, last.data(), kept);
    }
    OPENSSL_cleanse(last.data(), last.size());
}

void EncryptGCM(QIODevice& source, QIODevice& target, std::span<const std::uint8_t> key, qint64 length)
{
    std::array<std::uint8_t, kNonceSize> nonce{};
    // GCM must not use a nonce twice under one key, so each stream draws its own and stores it in
    // front for the deciphering side.
    RandomBytesOrRaise(nonce.data(), kNonceSize);
    const QString operation = QStringLiteral("BCryptEncrypt(AES-GCM)");
    TAESKeyObject keyObject(key, TChainingMode::GCM, true, nonce);
    WriteBuffer(target, nonce.data(), kNonceSize);
    TChunkProgress silent({}, length);
    AESCryptChunks(keyObject, source, target, length, silent, operation);
    std::array<std::uint8_t, kTagSize> tag{};
    int finalLength = 0;
    // The tag exists only after the final step. That step writes no bytes for GCM, so tag is just
    // a valid pointer there and is filled by the second call.
    if (EVP_EncryptFinal_ex(keyObject.Context(), tag.data(), &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(keyObject.Context(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
        RaiseCipherError(operation);
    WriteBuffer(target, tag.data(), kTagSize);
}

// Deciphers into the end of a memory stream and takes the bytes back out unless the tag holds.
// Checks the tag that ends a sealed stream; GCM writes nothing in its final step.
void FinishGCMDecryption(TAESKeyObject& keyObject, std::array<std::uint8_t, kTagSize>& tag, const QString& operation)
{
    // The expected tag has to be set before the final step, which compares it. A wrong key and
    // changed data end in the same error there.
    if (EVP_CIPHER_CTX_ctrl(keyObject.Context(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1)
        RaiseCipherError(operation);
    int finalLength = 0;
    if (EVP_DecryptFinal_ex(keyObject.Context(), tag.data(), &finalLength) != 1)
        throw ECipherException(QStringLiteral("AES-GCM authentication failed (tag mismatch)."));
}

// Appends the plain bytes to staging and cuts it back to its old size on any failure. This needs
// staging positioned at its end, since the chunks are written at its position. Of 100 sealed
// bytes, 12 are the nonce, 72 the ciphertext and 16 the tag.
void DecryptGCMInto(TMemoryStream& staging, QIODevice& source, std::span<const std::uint8_t> key, qint64 length)
{
    const qint64 start = staging.size();
    try {
        std::array<std::uint8_t, kNonceSize> nonce{};
        ReadExactlyOrRaise(source, nonce.data(), kNonceSize);
        const QString operation = QStringLiteral("BCryptDecrypt(AES-GCM)");
        TAESKeyObject keyObject(key, TChainingMode::GCM, false, nonce);
        TChunkProgress silent({}, length);
        AESCryptChunks(keyObject, source, staging, length - kNonceSize - kTagSize, silent, operation);
        std::array<std::uint8_t, kTagSize> tag{};
        ReadExactlyOrRaise(source, tag.data(), kTagSize);
        FinishGCMDecryption(keyObject, tag, operation);
    } catch (...) {
        staging.SetSize(start);
        throw;
    }
}

} // namespace

// One object can serve several ECB streams in turn: ECB carries nothing from block to block and
// padding is off, so no state is left in the context.
void AESCryptStreamECB(TAESKeyObject& keyObject, QIODevice& source, QIODevice& target,
                       const TStreamProgressEvent& progress)
{
    const qint64 length = RemainingSize(source);
    // Checked before the first write, so a mis-sized source leaves the target untouched.
    // Enciphering takes any length; an empty source gives one final block.
    if (!keyObject.Encrypting() && (length < kBlockSize || length % kBlockSize != 0))
        RaiseInvalidFormat();
    CryptBlocksWithFinalBlock(keyObject, source, target, length, progress);
}

void AESCryptStreamECB(QIODevice& source, QIODevice& target, std::span<const std::uint8_t> key, bool encrypt,
                       const TStreamProgressEvent& progress)
{
    TAESKeyObject keyObject(key, TChainingMode::ECB, encrypt);
    AESCryptStreamECB(keyObject, source, target, progress);
}

void AESCryptStreamCBC(QIODevice& source, QIODevice& target, std::span<const std::uint8_t> key, bool encrypt,
                       const TStreamProgressEvent& progress)
{
    qint64 length = RemainingSize(source);
    TBlock iv{};
    if (encrypt) {
        RandomBytesOrRaise(iv.data(), kBlockSize);
        WriteBuffer(target, iv.data(), kBlockSize);
    } else {
        // The smallest sealed form is the IV and one final block, 32 bytes, which is what an empty
        // source gives.
        if (length < 2 * kBlockSize || length % kBlockSize != 0)
            RaiseInvalidFormat();
        ReadExactlyOrRaise(source, iv.data(), kBlockSize);
        length -= kBlockSize;
    }
    TAESKeyObject keyObject(key, TChainingMode::CBC, encrypt, iv);
    CryptBlocksWithFinalBlock(keyObject, source, target, length, progress);
}

void AESCryptStreamGCM(QIODevice& source, QIODevice& target, std::span<const std::uint8_t> key, bool encrypt,
                       const TStreamProgressEvent& progress)
{
    const qint64 length = RemainingSize(source);
    ReportProgress(progress, 0, length);
    if (encrypt) {
        EncryptGCM(source, target, key, length);
    } else {
        if (length < kNonceSize + kTagSize)
            RaiseInvalidFormat();
        // No deciphered byte may reach the target before the tag has been checked.
        auto* memoryTarget = dynamic_cast<TMemoryStream*>(&target);
        // Deciphering straight into the target works only when appending, because a failure is
        // undone by cutting the target back; bytes overwritten in the middle would be lost. Other
        // targets get the result from a staging stream, which holds the whole plain text in
        // memory.
        if (memoryTarget && memoryTarget != &source && memoryTarget->pos() == memoryTarget->size()) {
            DecryptGCMInto(*memoryTarget, source, key, length);
        } else {
            TMemoryStream staging;
            DecryptGCMInto(staging, source, key, length);
            WriteBuffer(target, staging.Bytes().data(), staging.size());
        }
    }
    if (progress) {
        // The output is complete by now, so a stop requested through this flag has no effect.
        bool ignored = false;
        progress(length, length, ignored);
    }
}

// 100 sealed bytes give 72 plain bytes at offset 12, with the tag at 84. The result points into
// the caller's buffer and is valid only as long as that is. Once the length check has passed, any
// failure wipes the ciphertext, even a refused key, so a second try needs a fresh copy.
std::span<std::uint8_t> AESDecipherGCMInPlace(std::span<std::uint8_t> sealed, std::span<const std::uint8_t> key)
{
    const auto length = static_cast<qint64>(sealed.size());
    if (length < kNonceSize + kTagSize)
        RaiseInvalidFormat();
    const QString operation = QStringLiteral("BCryptDecrypt(AES-GCM)");
    std::array<std::uint8_t, kNonceSize> nonce{};
    std::memcpy(nonce.data(), sealed.data(), kNonceSize);
    const std::span<std::uint8_t> plain = sealed.subspan(kNonceSize, std::size_t(length - kNonceSize - kTagSize));
    try {
        TAESKeyObject keyObject(key, TChainingMode::GCM, false, nonce);
        keyObject.Transform(plain.data(), static_cast<qsizetype>(plain.size()), operation);
        std::array<std::uint8_t, kTagSize> tag{};
        std::memcpy(tag.data(), plain.data() + plain.size(), kTagSize);
        FinishGCMDecryption(keyObject, tag, operation);
    } catch (...) {
        OPENSSL_cleanse(plain.data(), plain.size());
        throw;
    }
    return plain;
}

qint64 AESSealedSize(TEncryptionType cipherType, qint64 plainSize)
{
    // ECB and CBC always end with a final block that counts the bytes left over.
    const qint64 blocks = plainSize - plainSize % kBlockSize + kBlockSize;
    // For 35 bytes ECB gives 48, CBC 64 with its IV, and GCM 63; for 32 bytes ECB also gives 48.
    switch (cipherType) {
    case etAES_ECB:
        return blocks;
    case etAES_CBC:
        return kBlockSize + blocks;
    case etAES_GCM:
        return kNonceSize + plainSize + kTagSize;
    }
    return plainSize;
}

void AESCryptStream(TEncryptionType cipherType, QIODevice& source, QIODevice& target, std::span<const std::uint8_t> key,
                    bool encrypt, const TStreamProgressEvent& progress)
{
    switch (cipherType) {
    case etAES_ECB:
        return AESCryptStreamECB(source, target, key, encrypt, progress);
    case etAES_CBC:
        return AESCryptStreamCBC(source, target, key, encrypt, progress);
    case etAES_GCM:
        return AESCryptStreamGCM(source, target, key, encrypt, progress);
    }
    // Reached when a value outside the three was cast to the enum.
    throw ECipherException(QStringLiteral("Unsupported cipher type"));
}

} // namespace sv
