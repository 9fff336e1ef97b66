// The client/server packet reader on arbitrary bytes, which stand where the caller has read the
// signature and the size: reading must raise the system's errors and never crash, hang or grow
// past the largest packet its limits allow.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/packet/CSDataPacket.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The key the seeds were written with, so that mutated bodies get past the ciphers.
    static const sv::TKey256 key;
    sv::TMemoryStream stream({data, size});
    sv::TCSDataPacket packet;
    try {
        packet.LoadFromStream(stream, key);
        packet.GetTextString();
        packet.GetDataString();
        sv::TMemoryStream again;
        packet.SaveToStream(again, key, sv::kPacketCompressed | sv::kPacketAesGcm);
    } catch (const sv::Exception&) {
    }
    return 0;
}
