#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <span>

struct evp_cipher_ctx_st;
struct evp_cipher_st;

namespace sv {

enum class TChainingMode { ECB, CBC, GCM };

inline const QString kChainingModeECB = QStringLiteral("ChainingModeECB");
inline const QString kChainingModeCBC = QStringLiteral("ChainingModeCBC");
inline const QString kChainingModeGCM = QStringLiteral("ChainingModeGCM");

// One cached AES implementation per chaining mode, fetched on first use and kept for the whole run.
struct TAESProvider
{
    const evp_cipher_st* Cipher128;
    const evp_cipher_st* Cipher256;

    const evp_cipher_st* ForKeyLength(std::size_t keyLength) const;
};

const TAESProvider& GetAESProvider(TChainingMode mode);
// Raises ECipherException "Unsupported chaining mode" for a name other than the three above.
const TAESProvider& GetAESProvider(QStringView modeName);

[[noreturn]] void RaiseCipherError(const QString& operation, std::uint32_t status);
// Raises with the pending OpenSSL error as status.
[[noreturn]] void RaiseCipherError(const QString& operation);

// A key ready for one stream operation in one direction; padding is always off, the final-block
// rules belong to the stream forms. Its memory is wiped on destruction.
class TAESKeyObject
{
public:
    // key: 16 or 32 bytes; iv: the CBC IV or the GCM nonce, empty for ECB.
    TAESKeyObject(std::span<const std::uint8_t> key, TChainingMode mode, bool encrypt,
                  std::span<const std::uint8_t> iv = {});
    ~TAESKeyObject();
    TAESKeyObject(const TAESKeyObject&) = delete;
    TAESKeyObject& operator=(const TAESKeyObject&) = delete;

    bool Encrypting() const noexcept { return m_encrypt; }
    evp_cipher_ctx_st* Context() const noexcept { return m_context.get(); }

    // Transforms length bytes from input to output (the same buffer, or apart); raises
    // "<operation> failed (...)" on failure.
    void Transform(const std::uint8_t* input, std::uint8_t* output, qsizetype length, const QString& operation);
    void Transform(std::uint8_t* data, qsizetype length, const QString& operation)
    {
        Transform(data, data, length, operation);
    }

private:
    struct TContextFree
    {
        void operator()(evp_cipher_ctx_st* context) const noexcept;
    };
    std::unique_ptr<evp_cipher_ctx_st, TContextFree> m_context;
    bool m_encrypt;
};

} // namespace sv
