// The database document reader behind its cipher: the input is the deciphered inner document
// (what stands between "<encrypted>" and "</encrypted>" and those two), enciphered here with the
// fixed key under the cipher and compression its first byte picks, wrapped in a valid header and
// read as a stored file would be. Reading must raise the system's errors and never crash, hang or
// grow without bound.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/StreamIO.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/Compression.h"
#include "core/files/PassFileIO.h"
#include "fuzz/support/FuzzSupport.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray Sealed(std::span<const std::uint8_t> plain, sv::TEncryptionType cipher, bool compressed)
{
    sv::TMemoryStream source(plain);
    sv::TMemoryStream sealed;
    if (compressed) {
        sv::TMemoryStream deflated;
        sv::CompressStream(source, deflated, {}, sv::TCompressionLevel::zcFastest);
        deflated.seek(0);
        sv::AESCryptStream(cipher, deflated, sealed, sv::fuzz::FixtureKey(), true);
    } else {
        sv::AESCryptStream(cipher, source, sealed, sv::fuzz::FixtureKey(), true);
    }
    return sv::fuzz::ToByteArray(sealed.Bytes()).toBase64();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto cipher = static_cast<sv::TEncryptionType>(data[0] % 3);
    const bool compressed = (data[0] & 4) != 0;
    QByteArray document = "<?xml version=\"1.0\" encoding=\"utf-8\"?><passwordfile><header>"
                          "<application>Sentrova Vault</application><encrypted>1</encrypted><compressed>";
    document += compressed ? '1' : '0';
    document += "</compressed><authtype>0</authtype><enctype>";
    document += QByteArray::number(cipher);
    document += "</enctype><kdftype>0</kdftype><dataformat>19</dataformat>"
                "<fingerprint>{00000000-0000-0000-0000-000000000000}</fingerprint></header><data>";
    document += Sealed({data + 1, size - 1}, cipher, compressed);
    document += "</data></passwordfile>";

    sv::TMemoryStream stream(
        std::span(reinterpret_cast<const std::uint8_t*>(document.constData()), std::size_t(document.size())));
    try {
        sv::LoadPassFileFromStream(stream, sv::fuzz::FixtureKey());
    } catch (const sv::Exception&) {
    }
    return 0;
}
