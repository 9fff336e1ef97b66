// The database document reader behind its cipher: the input is the deciphered inner document
// (what stands between "<encrypted>" and "</encrypted>" and those two), enciphered here with the
// fixed key under the cipher and compression its first byte picks, wrapped in a valid header and
// read as a stored file would be. With compression and its bit 8, the input is the data block's
// zlib stream itself, so that a small input can inflate to far more than any database holds. Reading must raise the
// system's errors and never crash, hang or grow without bound.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/files/PassFileIO.h"
#include "fuzz/support/FuzzSupport.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto cipher = static_cast<sv::TEncryptionType>(data[0] % 3);
    const bool compressed = (data[0] & 4) != 0;
    const bool deflated = compressed && (data[0] & 8) != 0;
    const QByteArray document = sv::fuzz::WrappedDocument({data + 1, size - 1}, cipher, compressed, deflated);
    sv::TMemoryStream stream(
        std::span(reinterpret_cast<const std::uint8_t*>(document.constData()), std::size_t(document.size())));
    try {
        sv::LoadPassFileFromStream(stream, sv::fuzz::FixtureKey());
    } catch (const sv::Exception&) {
    }
    return 0;
}
