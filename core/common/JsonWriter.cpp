#include "core/common/JsonWriter.h"

namespace sv {

// Strings that are not valid UTF-8 make dump throw in strict mode.
QByteArray WriteAsciiJson(const TJson& value)
{
    // nlohmann's ASCII mode escapes all but the five control characters it writes short.
    const std::string text = value.dump(-1, ' ', true, TJson::error_handler_t::strict);
    QByteArray result;
    result.reserve(qsizetype(text.size()));
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // Escapes are consumed as pairs, so an escaped backslash followed by the letter n is not
        // mistaken for a newline escape.
        if (c != '\\' || at + 1 >= text.size()) {
            result.append(c);
            continue;
        }
        const char next = text[++at];
        switch (next) {
        case 'b':
            result.append("\\u0008");
            break;
        case 't':
            result.append("\\u0009");
            break;
        case 'n':
            result.append("\\u000a");
            break;
        case 'f':
            result.append("\\u000c");
            break;
        case 'r':
            result.append("\\u000d");
            break;
        default:
            result.append(c);
            result.append(next);
        }
    }
    return result;
}

} // namespace sv
