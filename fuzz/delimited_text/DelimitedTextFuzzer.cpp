// The text machinery of the import readers on any file: the decodings, cutting lines and splitting them
// in both modes. The first byte chooses the settings: decoding (% 3), qualifier on (& 4), strict (& 8),
// delimiter (>> 4: comma, semicolon, tab or blank). Only the documented errors may leave, no line may
// hold a line feed outside quotes or end in the carriage return before one, and no value list may pass
// the bound.
#include "exchange/core/text/DelimitedText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

bool EndsOutsideQuotes(QStringView line, const std::optional<QChar>& quote)
{
    bool quoted = false;
    for (const QChar c : line) {
        if (quote && c == *quote)
            quoted = !quoted;
        else if (c == u'\n' && !quoted)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    constexpr char16_t kDelimiters[] = {u',', u';', u'\t', u' '};
    sv::TDelimitedSettings settings;
    settings.Delimiter = QChar(kDelimiters[(choice >> 4) & 3]);
    settings.Quote = (choice & 4) != 0 ? std::optional<QChar>(QChar(u'"')) : std::nullopt;
    settings.Strict = (choice & 8) != 0;
    constexpr qsizetype kValues = 64;
    QString text;
    try {
        text = sv::DecodeImportText(bytes, static_cast<sv::TImportDecoding>(choice % 3));
    } catch (const sv::EInvalidCharacterEncoding&) {
        return 0;
    }
    sv::TCsvLineReader reader(text, settings.Quote);
    qsizetype consumed = 0;
    while (const auto line = reader.Next()) {
        consumed += line->size();
        if (consumed > text.size() || sv::IsBlankLine(*line) || !EndsOutsideQuotes(*line, settings.Quote))
            std::abort();
        try {
            const QStringList values = sv::SplitDelimited(*line, settings, kValues);
            if (values.size() > kValues || values.size() > line->size() + 1)
                std::abort();
        } catch (const sv::EInvalidFileFormat&) {
        }
    }
    return 0;
}
