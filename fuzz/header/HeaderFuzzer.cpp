// A database file as it lies on disk: the header reader takes the protection and key-derivation
// parameters, the key comes from the fixed password under them (at capped cost) and the document
// is read with it, so that the cipher layer and whatever deciphers are fuzzed together. Reading
// must raise the system's errors and never crash, hang or grow without bound.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/files/CurFile.h"
#include "core/files/PassFileIO.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sv::TMemoryStream stream({data, size});
    try {
        sv::TCurFile file;
        file.FileType = sv::ftVLTD;
        file.GetInfoFromStream(stream);
        const sv::TKey256 key = file.KeyFromPassword(sv::fuzz::kFixturePassword, {});
        sv::LoadPassFileFromStream(stream, key);
    } catch (const sv::Exception&) {
    }
    return 0;
}
