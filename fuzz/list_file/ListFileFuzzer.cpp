// The list editor's file reader on any bytes. A file either decodes or raises the conversion error; the
// lines it gives hold no line break, and writing them back and reading that again gives the same lines.
// Normalising is idempotent.
#include "core/common/Exceptions.h"
#include "entries/core/ListFile.h"

#include <QByteArrayView>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    QStringList lines;
    try {
        lines = sv::ListFileLines(QByteArrayView(data, static_cast<qsizetype>(size)));
    } catch (const sv::EConvertError&) {
        return 0;
    }
    for (const QString& line : lines)
        if (line.contains(u'\r') || line.contains(u'\n'))
            std::abort();
    // A first line that starts with U+FEFF would be read back as a mark, and a lone surrogate has no
    // UTF-8 form: the writer is checked on the other lines.
    const bool writable =
        std::all_of(lines.begin(), lines.end(), [](const QString& line) { return QStringView(line).isValidUtf16(); });
    if (writable && (lines.isEmpty() || !lines.front().startsWith(QChar(0xFEFF)))) {
        if (sv::ListFileLines(sv::ListFileBytes(lines)) != lines)
            std::abort();
    }
    const QStringList normal = sv::NormaliseList(lines);
    if (sv::NormaliseList(normal) != normal)
        std::abort();
    return 0;
}
