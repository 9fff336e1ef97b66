// A range service's reply, in any encoding its byte-order mark names: reading it and searching it for a
// suffix must give a count or -1 and never crash, hang or overflow. The first byte picks the suffix.
#include "services/passwordtools/PasswordTools.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const QByteArray suffixes[] = {"1E4C9B93F3F0682250B6CF8331B7EE68FD8", "0018A45C4D1DEF81644B54AB7F969B88D65"};
    const QByteArray answer(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const int count = sv::BreachCountInRange(answer, suffixes[data[0] % 2]);
    if (count < -1)
        __builtin_trap();
    return 0;
}
