// The enciphered settings containers (the application's settings and the policy): the first byte
// picks the container and whether the rest is a whole file (header and cipher layer) or the plain
// published-property XML inside it, which is enciphered here as the container writes it. Reading
// must raise the system's errors and never crash, hang or grow without bound; what reads must
// save again.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "fuzz/support/FuzzSupport.h"
#include "services/policy/PolicyContainer.h"
#include "services/settings/SettingsContainer.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class TContainer>
class TSealing : public TContainer
{
public:
    using TContainer::EncryptToStream;
};

template <class TContainer>
void Read(std::span<const std::uint8_t> bytes, bool plain)
{
    sv::TMemoryStream given(bytes);
    sv::TMemoryStream sealed;
    if (plain) {
        TSealing<TContainer> writer;
        writer.EncryptToStream(given, sealed);
        sealed.seek(0);
    }
    QIODevice& file = plain ? static_cast<QIODevice&>(sealed) : given;
    TContainer container;
    container.LoadFromStream(file);
    sv::TMemoryStream saved;
    container.SaveToStream(saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    const bool plain = (data[0] & 1) != 0;
    try {
        if ((data[0] & 2) == 0)
            Read<sv::TSettingsContainer>(rest, plain);
        else
            Read<sv::TPolicyContainer>(rest, plain);
    } catch (const sv::Exception&) {
    }
    return 0;
}
