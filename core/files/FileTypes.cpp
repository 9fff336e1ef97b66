/*
 * Recognises database files and images by their first bytes, ignoring file names and extensions.
 */
#include "core/files/FileTypes.h"

#include "core/common/Exceptions.h"
#include "platform/AnsiCodePage.h"

#include <QFile>

#include <array>

namespace sv {

TFileType DetectFileType(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    // Zero-filled, so the comparison below also works on an empty or one-byte file, which then
    // counts as no container.
    std::array<std::uint8_t, 64> start{};
    const qint64 got = file.read(reinterpret_cast<char*>(start.data()), start.size());
    if (got < 0)
        return ftUnknown;
    if (start[0] == 'P' && start[1] == 'K')
        return ftVLTE;
    // Only the bytes actually read are converted, not the zero padding.
    const QString text = AnsiToString(std::span<const std::uint8_t>(start.data(), static_cast<std::size_t>(got)));
    return text.contains(u"<passwordfile") ? ftVLTD : ftUnknown;
}

int DetectImageFormat(QIODevice& stream)
{
    if (!stream.seek(0))
        return ifOther;
    std::array<std::uint8_t, 8> b{};
    const qint64 got = stream.read(reinterpret_cast<char*>(b.data()), b.size());
    // Rewound before the result is checked, so the caller gets the stream at its start even after
    // a failed read.
    stream.seek(0);
    if (got <= 0)
        return ifOther;
    constexpr std::array<std::uint8_t, 8> png{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (b[0] == 'B' && b[1] == 'M')
        return ifBitmap;
    // The PNG signature is compared over all eight bytes, the other formats by two to four.
    if (b == png)
        return ifPNG;
    if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        return ifGIF;
    if (b[0] == 0xFF && b[1] == 0xD8)
        return ifJPEG;
    if (b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0)
        return ifIcon;
    return ifOther;
}

} // namespace sv
