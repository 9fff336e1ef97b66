// PROPFIND replies from arbitrary bytes: the listing reader gives entries or raises its error, and every
// entry it gives has a name that is one segment.
#include "core/common/Exceptions.h"
#include "fuzz/support/FuzzSupport.h"
#include "storage/webdav/WebDavItems.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = sv::fuzz::ToByteArray({data, size});
    try {
        for (const sv::TWebDavItem& item : sv::ParsePropfindReply(bytes, QStringLiteral("/dav")))
            if (item.FileName().isEmpty() || item.FileName().contains(QLatin1Char('/')) || item.Size() < 0)
                std::abort();
    } catch (const sv::Exception&) {
    }
    return 0;
}
