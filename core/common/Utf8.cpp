#include "core/common/Utf8.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace sv {

SecureBytes ToUtf8(QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    SecureBytes bytes(static_cast<std::size_t>(encoder.requiredSpace(text.size())));
    char* end = encoder.appendToBuffer(reinterpret_cast<char*>(bytes.data()), text);
    bytes.resize(static_cast<std::size_t>(end - reinterpret_cast<char*>(bytes.data())));
    return bytes;
}

std::optional<QString> FromUtf8Strict(std::span<const std::uint8_t> bytes)
{
    // A leading U+FEFF is part of the text, not a marker to drop.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace sv
