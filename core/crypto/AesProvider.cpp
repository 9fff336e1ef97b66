/*
 * Fetches the AES ciphers from OpenSSL and runs block-wise transforms with them. A key object asks
 * the cache for the pair of its chaining mode, picks one by key length and sets up its own
 * context; later transforms use only that context. The cache is shared between threads under a
 * lock, while a key object has no lock and keeps its chaining state between calls, so it belongs
 * to one stream at a time.
 */
#include "core/crypto/AesProvider.h"

#include "core/common/Exceptions.h"
#include "core/crypto/OpenSslError.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <limits>
#include <mutex>
#include <optional>

namespace sv {
namespace {

struct TCipherNames
{
    const char* Aes128;
    const char* Aes256;
};

// Indexed by the value of TChainingMode, so the rows must stay in the order ECB, CBC, GCM.
constexpr std::array<TCipherNames, 3> kCipherNames{{
    {"AES-128-ECB", "AES-256-ECB"},
    {"AES-128-CBC", "AES-256-CBC"},
    {"AES-128-GCM", "AES-256-GCM"},
}};

class TProviderCache
{
public:
    TProviderCache()
    {
        // OpenSSL's own clean-up at exit must run after ours.
        OPENSSL_init_crypto(0, nullptr);
    }

    ~TProviderCache()
    {
        for (auto& slot : m_slots) {
            if (slot) {
                EVP_CIPHER_free(const_cast<EVP_CIPHER*>(slot->Cipher128));
                EVP_CIPHER_free(const_cast<EVP_CIPHER*>(slot->Cipher256));
            }
        }
    }

    // The returned reference may outlive the lock because a filled slot is not changed again until
    // the cache is destroyed.
    const TAESProvider& Get(TChainingMode mode)
    {
        std::lock_guard guard(m_lock);
        auto& slot = m_slots[static_cast<std::size_t>(mode)];
        if (!slot) {
            const auto& names = kCipherNames[static_cast<std::size_t>(mode)];
            EVP_CIPHER* aes128 = EVP_CIPHER_fetch(nullptr, names.Aes128, nullptr);
            EVP_CIPHER* aes256 = EVP_CIPHER_fetch(nullptr, names.Aes256, nullptr);
            if (!aes128 || !aes256) {
                // The error is read before the frees, and the slot stays empty, so a later call
                // tries the fetch again. EVP_CIPHER_free accepts null, which matters when just one
                // of the two fetches failed.
                const std::uint32_t status = LastOpenSslError();
                EVP_CIPHER_free(aes128);
                EVP_CIPHER_free(aes256);
                RaiseCipherError(QStringLiteral("BCryptOpenAlgorithmProvider"), status);
            }
            slot = TAESProvider{aes128, aes256};
        }
        return *slot;
    }

private:
    std::mutex m_lock;
    std::array<std::optional<TAESProvider>, 3> m_slots;
};

TProviderCache& ProviderCache()
{
    static TProviderCache cache;
    return cache;
}

} // namespace

const evp_cipher_st* TAESProvider::ForKeyLength(std::size_t keyLength) const
{
    switch (keyLength) {
    case 16:
        return Cipher128;
    case 32:
        return Cipher256;
    default:
        return nullptr;
    }
}

const TAESProvider& GetAESProvider(TChainingMode mode)
{
    return ProviderCache().Get(mode);
}

const TAESProvider& GetAESProvider(QStringView modeName)
{
    if (modeName == kChainingModeECB)
        return GetAESProvider(TChainingMode::ECB);
    if (modeName == kChainingModeCBC)
        return GetAESProvider(TChainingMode::CBC);
    if (modeName == kChainingModeGCM)
        return GetAESProvider(TChainingMode::GCM);
    throw ECipherException(QStringLiteral("Unsupported chaining mode"));
}

void RaiseCipherError(const QString& operation, std::uint32_t status)
{
    throw ECipherException(FormatPlatformError(operation, status));
}

void RaiseCipherError(const QString& operation)
{
    RaiseCipherError(operation, LastOpenSslError());
}

void TAESKeyObject::TContextFree::operator()(evp_cipher_ctx_st* context) const noexcept
{
    EVP_CIPHER_CTX_free(context);
}

TAESKeyObject::TAESKeyObject(std::span<const std::uint8_t> key, TChainingMode mode, bool encrypt,
                             std::span<const std::uint8_t> iv)
    : m_context(EVP_CIPHER_CTX_new()), m_encrypt(encrypt)
{
    const QString operation = QStringLiteral("BCryptGenerateSymmetricKey");
    const EVP_CIPHER* cipher = GetAESProvider(mode).ForKeyLength(key.size());
    if (!m_context || !cipher)
        RaiseCipherError(operation);
    // OpenSSL reads 16 bytes of IV for CBC and its default of 12 for GCM, so the span must hold
    // that many.
    if (EVP_CipherInit_ex2(m_context.get(), cipher, key.data(), iv.empty() ? nullptr : iv.data(), encrypt ? 1 : 0,
                           nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(m_context.get(), 0) != 1)
        RaiseCipherError(operation);
}

TAESKeyObject::~TAESKeyObject() = default;

void TAESKeyObject::Transform(const std::uint8_t* input, std::uint8_t* output, qsizetype length,
                              const QString& operation)
{
    // EVP_CipherUpdate takes an int length, so longer input is split at the largest multiple of 16
    // that fits, 2147483632. 3 GiB, 3221225472 bytes, goes as 2147483632 and then 1073741840, and
    // no block is cut by the split.
    constexpr qsizetype largestCall = std::numeric_limits<int>::max() & ~qsizetype(15);
    while (length > 0) {
        const int n = static_cast<int>(std::min(length, largestCall));
        int written = 0;
        // With ECB or CBC, a length that is not a multiple of 16 leaves bytes held back in the
        // context; written is then less than n and this raises. GCM has no such limit.
        if (EVP_CipherUpdate(m_context.get(), output, &written, input, n) != 1 || written != n)
            RaiseCipherError(operation);
        input += n;
        output += n;
        length -= n;
    }
}

} // namespace sv
