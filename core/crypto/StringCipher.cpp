#include "core/crypto/StringCipher.h"

#include "core/common/Base64.h"
#include "core/common/Deployment.h"
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/SecureBytes.h"
#include "core/common/Utf8.h"
#include "core/crypto/AesSizes.h"
#include "core/crypto/AesStreams.h"

#include <QByteArray>

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>

namespace sv {
namespace {

// Names, addresses and notes fit; a longer text takes its buffer from the heap.
constexpr std::size_t kStackBufferSize = 512;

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

    // Deciphers whole blocks in place.
    void Decipher(std::uint8_t* data, std::size_t length)
    {
        std::lock_guard guard(m_lock);
        if (!m_decryptKey)
            m_decryptKey = std::make_unique<TAESKeyObject>(Deployment().StringCipherKey, TChainingMode::ECB, false);
        m_decryptKey->Transform(data, static_cast<qsizetype>(length), QStringLiteral("BCryptDecrypt"));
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
QString EncipherText(const QString& text, Cipher&& cipher)
{
    if (text.isEmpty())
        return {};
    TMemoryStream plain(ToUtf8(text));
    TMemoryStream result;
    cipher(plain, result);
    const auto& bytes = result.Bytes();
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toBase64());
}

// Room for the bytes of one text: on the stack when small, on the heap otherwise; wiped either way.
class TTextBuffer
{
public:
    explicit TTextBuffer(std::size_t size) : m_size(size)
    {
        if (size > m_local.size())
            m_heap.resize_for_overwrite(size);
    }
    ~TTextBuffer()
    {
        if (m_heap.empty())
            OPENSSL_cleanse(m_local.data(), m_size);
    }
    TTextBuffer(const TTextBuffer&) = delete;
    TTextBuffer& operator=(const TTextBuffer&) = delete;

    std::uint8_t* data() noexcept { return m_heap.empty() ? m_local.data() : m_heap.data(); }

private:
    std::array<std::uint8_t, kStackBufferSize> m_local;
    SecureBytes m_heap;
    std::size_t m_size;
};

// The strict base64 of the stored texts: the alphabet only, "=" only as the last one or two
// characters of a text whose length is a multiple of four; bits left over at the end are dropped.
// Writes at most size / 4 * 3 + 2 bytes; nothing when the text breaks these rules.
std::optional<std::size_t> DecodeStrictBase64(QStringView text, std::uint8_t* output)
{
    qsizetype end = text.size();
    if (end > 0 && text[end - 1] == u'=') {
        if (end % 4 != 0)
            return std::nullopt;
        end -= (end >= 2 && text[end - 2] == u'=') ? 2 : 1;
    }
    const char16_t* chars = text.utf16();
    // Negative for anything outside the alphabet, "=" included.
    const auto value = [chars](qsizetype i) { return int(base64::Digit(chars[i])); };
    std::size_t written = 0;
    qsizetype i = 0;
    for (; i + 4 <= end; i += 4) {
        const std::uint32_t quad = base64::Placed(0, chars[i]) | base64::Placed(1, chars[i + 1]) |
                                   base64::Placed(2, chars[i + 2]) | base64::Placed(3, chars[i + 3]);
        if ((quad & base64::kOutside) != 0)
            return std::nullopt;
        output[written] = static_cast<std::uint8_t>(quad >> 16);
        output[written + 1] = static_cast<std::uint8_t>(quad >> 8);
        output[written + 2] = static_cast<std::uint8_t>(quad);
        written += 3;
    }
    std::uint32_t bits = 0;
    int pending = 0;
    for (; i < end; ++i) {
        const int v = value(i);
        if (v < 0)
            return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        pending += 6;
        if (pending >= 8) {
            pending -= 8;
            output[written++] = static_cast<std::uint8_t>(bits >> pending);
            bits &= (1U << pending) - 1;
        }
    }
    return written;
}

QString TextFromUtf8(const std::uint8_t* bytes, std::size_t size)
{
    if (std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b < 0x80; }))
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    auto text = FromUtf8Strict({bytes, size});
    if (!text)
        throw ECipherException(kInvalidFileFormat);
    return *std::move(text);
}

// The base64 text deciphered in place by decipher(bytes, length), with the ECB form's final-block
// rule, handed to take(bytes, size) as UTF-8. Raises ECipherException "Invalid file format." when
// the text is not of that form.
template <typename Decipher, typename Take>
auto DecipherBytes(QStringView text, Decipher&& decipher, Take&& take)
{
    TTextBuffer buffer(static_cast<std::size_t>(text.size()) / 4 * 3 + 2);
    const auto length = DecodeStrictBase64(text, buffer.data());
    if (!length || *length < kAesBlockSize || *length % kAesBlockSize != 0)
        throw ECipherException(kInvalidFileFormat);
    decipher(buffer.data(), *length);
    const std::uint8_t* bytes = buffer.data();
    // Stored files keep this quirk: the count in the final block can claim more than 16 bytes.
    const std::size_t kept = std::min<std::size_t>(bytes[*length - 1], kAesBlockSize);
    return take(bytes, *length - kAesBlockSize + kept);
}

// As DecipherBytes, as text; anything but UTF-8 raises ECipherException too.
template <typename Decipher>
QString DecipherText(QStringView text, Decipher&& decipher)
{
    if (text.isEmpty())
        return {};
    return DecipherBytes(text, decipher, TextFromUtf8);
}

void DecipherWithStringKey(std::uint8_t* bytes, std::size_t length)
{
    StringCipher().Decipher(bytes, length);
}

} // namespace

void StringCipherStream(QIODevice& source, QIODevice& target, bool encrypt)
{
    StringCipher().Crypt(source, target, encrypt);
}

QString StringCipherText(const QString& text, bool encrypt)
{
    try {
        if (!encrypt)
            return DecipherText(text, DecipherWithStringKey);
        return EncipherText(text,
                            [](QIODevice& source, QIODevice& target) { StringCipherStream(source, target, true); });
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

std::size_t UnprotectStringInto(QStringView text, char16_t* out)
{
    if (text.isEmpty())
        return 0;
    try {
        return DecipherBytes(text, DecipherWithStringKey, [out](const std::uint8_t* bytes, std::size_t size) {
            if (std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b < 0x80; })) {
                std::copy(bytes, bytes + size, out);
                return size;
            }
            std::optional<QString> plain = FromUtf8Strict({bytes, size});
            if (!plain)
                throw ECipherException(kInvalidFileFormat);
            const auto units = static_cast<std::size_t>(plain->size());
            std::copy_n(reinterpret_cast<const char16_t*>(plain->constData()), units, out);
            OPENSSL_cleanse(plain->data(), units * sizeof(QChar));
            return units;
        });
    } catch (const ECipherException&) {
        return 0;
    }
}

QString KeyCipherText(const QString& text, std::span<const std::uint8_t> key, bool encrypt)
{
    if (!encrypt)
        return DecipherText(text, [key](std::uint8_t* bytes, std::size_t length) {
            TAESKeyObject keyObject(key, TChainingMode::ECB, false);
            keyObject.Transform(bytes, static_cast<qsizetype>(length), QStringLiteral("BCryptDecrypt"));
        });
    return EncipherText(text,
                        [key](QIODevice& source, QIODevice& target) { AESCryptStreamECB(source, target, key, true); });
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
