/*
 * Keeps one reader per import format in a table made on first use: lookups copy a slot, installing
 * swaps it, and a format outside the table yields an empty reader.
 */
#include "exchange/import/ImportReaders.h"

#include "exchange/core/wizard/ImportFormats.h"

#include <array>
#include <utility>

namespace sv {
namespace {

std::array<TImportReader, kImportFormatCount>& Readers()
{
    static std::array<TImportReader, kImportFormatCount> readers;
    return readers;
}

} // namespace

TImportReader ImportReaderOf(int format)
{
    if (format < 0 || format >= kImportFormatCount)
        return {};
    return Readers()[std::size_t(format)];
}

TImportReader SetImportReader(int format, TImportReader reader)
{
    if (format < 0 || format >= kImportFormatCount)
        return {};
    return std::exchange(Readers()[std::size_t(format)], std::move(reader));
}

} // namespace sv
