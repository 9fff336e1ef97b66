#include "core/crypto/StringCipher.h"

#include "core/common/Deployment.h"
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/Utf8.h"
#include "core/crypto/AesStreams.h"

#include <QByteArray>

#include <memory>
#include <mutex>

namespace sv {
namespace {

// One key object per direction, made on first use and kept for the whole run.
class TStringCipher
{
public:
    // The provider cache must outlive this object's key objects at shut-down, so it comes first.
    TStringCipher() { GetAESProvider(TChainingMode::ECB); }

    void Crypt(QIODevice& source, QIODevice& target, bool encrypt)
    {
        std::lock_guard guard(m_lock);
        auto& keyObject = encrypt ? m_encryptKey : m_decryptKey;
        if (!keyObject)
            keyObject = std::make_unique<TAESKeyObject>(Deployment().StringCipherKey, TChainingMode::ECB, encrypt);
        AESCryptStreamECB(*keyObject, source, target);
    }

private:
    std::mutex m_lock;
    std::unique_ptr<TAESKeyObject> m_encryptKey;
    std::unique_ptr<TAESKeyObject> m_decryptKey;
};

TStringCipher& StringCipher()
{
    static TStringCipher cipher;
    return cipher;
}

template <typename Cipher>
QString CipherText(const QString& text, bool encrypt, Cipher&& cipher)
{
    if (text.isEmpty())
        return {};
    TMemoryStream result;
    if (encrypt) {
        TMemoryStream plain(ToUtf8(text));
        cipher(plain, result);
        const auto& bytes = result.Bytes();
        return QString::fromLatin1(
            QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toBase64());
    }
    const auto base64 = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!base64)
        throw ECipherException(kInvalidFileFormat);
    const QByteArray& sealedBytes = base64.decoded;
    TMemoryStream sealed(std::span(reinterpret_cast<const std::uint8_t*>(sealedBytes.constData()),
                                   static_cast<std::size_t>(sealedBytes.size())));
    cipher(sealed, result);
    auto plainText = FromUtf8Strict(result.Bytes());
    if (!plainText)
        throw ECipherException(kInvalidFileFormat);
    return *plainText;
}

} // namespace

void StringCipherStream(QIODevice& source, QIODevice& target, bool encrypt)
{
    StringCipher().Crypt(source, target, encrypt);
}

QString StringCipherText(const QString& text, bool encrypt)
{
    try {
        return CipherText(text, encrypt, [encrypt](QIODevice& source, QIODevice& target) {
            StringCipherStream(source, target, encrypt);
        });
    } catch (const ECipherException&) {
        // A missing deployment file still escapes: hiding it would turn every secret into "".
        return {};
    }
}

QString ProtectString(const QString& text)
{
    return StringCipherText(text, true);
}

QString UnprotectString(const QString& text)
{
    return StringCipherText(text, false);
}

QString KeyCipherText(const QString& text, std::span<const std::uint8_t> key, bool encrypt)
{
    return CipherText(text, encrypt, [key, encrypt](QIODevice& source, QIODevice& target) {
        AESCryptStreamECB(source, target, key, encrypt);
    });
}

QString ProtectValue(const QString& text, const TKey128* key)
{
    if (key) {
        try {
            return KeyCipherText(text, *key, true);
        } catch (const std::exception&) {
        }
    }
    return ProtectString(text);
}

QString UnprotectValue(const QString& text, const TKey128* key)
{
    if (text.isEmpty())
        return {};
    if (key) {
        try {
            return KeyCipherText(text, *key, false);
        } catch (const std::exception&) {
        }
    }
    return UnprotectString(text);
}

} // namespace sv
