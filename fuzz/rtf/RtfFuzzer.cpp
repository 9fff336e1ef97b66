// The plain text of any RTF the entries hold: the reader must give some text for every input and never
// crash, hang or grow without bound, whatever the nesting or the escapes.
#include "core/common/RichText.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString rtf = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString plain = sv::RtfToPlainText(rtf);
    // Every character of the text comes from at least one character of the input.
    if (plain.size() > rtf.size())
        __builtin_trap();
    return 0;
}
