/*
 * Converts a key between its 32 bytes in memory and 64 hexadecimal digits on disk. LoadKeyFile and
 * SaveKeyFile do the work and raise EKeyFileError; ReadKeyFile and WriteKeyFile wrap them for
 * callers that want the failure shown to the user. Both directions hold the digits in SecureBytes.
 */
#include "services/keyfiles/KeyFile.h"

#include "core/common/SafeFile.h"
#include "core/common/SecureBytes.h"
#include "core/common/StreamIO.h"
#include "services/globals/MessageBoxes.h"
#include "services/texts/FormatText.h"
#include "services/texts/Translations.h"

#include <QFile>
#include <QFileInfo>

namespace sv {
namespace {

// The texts of the system errors the file format speaks of.
const QString kFileNotFound = QStringLiteral("The system cannot find the file specified.");
const QString kInvalidData = QStringLiteral("The data is invalid.");
const QString kAccessDenied = QStringLiteral("Access is denied.");

// Gives 0 to 15, or -1 for any other byte; 'b' and 'B' both give 11.
int HexDigit(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void ShowKeyFileError(const char* headId, const QString& fileName, const QString& reason)
{
    const QString text = FormatText(Translations().Text(QString::fromLatin1(headId)), {fileName}) + QLatin1Char('\n') +
                         FormatText(Translations().Text(u"txtError"), {reason});
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

} // namespace

TKey256 LoadKeyFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        throw EKeyFileError(kFileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        throw EKeyFileError(file.error() == QFileDevice::PermissionsError ? kAccessDenied : file.errorString());
    // Exact size, so 64 digits with a line end after them (65 bytes) are refused.
    if (file.size() != kKeyFileSize)
        throw EKeyFileError(kInvalidData);

    SecureBytes digits(static_cast<std::size_t>(kKeyFileSize), std::uint8_t(0));
    // The file can shrink after the size check, so a short read must fail as well.
    if (ReadFully(file, digits.data(), kKeyFileSize) != kKeyFileSize)
        throw EKeyFileError(kInvalidData);
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int high = HexDigit(digits[2 * i]);
        const int low = HexDigit(digits[2 * i + 1]);
        // Tested before the digits are combined: a -1 would otherwise slip into the key as a wrong
        // byte.
        if (high < 0 || low < 0)
            throw EKeyFileError(kInvalidData);
        // "3F" gives 3 * 16 + 15 = 63.
        key[i] = std::uint8_t(high * 16 + low);
    }
    return key;
}

void SaveKeyFile(const TKey256& key, const QString& fileName)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    SecureBytes digits(static_cast<std::size_t>(kKeyFileSize), std::uint8_t(0));
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The reverse of loading: 63 gives 63 >> 4 = 3, written '3', and 63 & 0x0F = 15, written
        // 'F'.
        digits[2 * i] = std::uint8_t(kDigits[key[i] >> 4]);
        digits[2 * i + 1] = std::uint8_t(kDigits[key[i] & 0x0F]);
    }
    // A file without its owner's write permission is read-only, for the owner and the administrator alike.
    const QFileInfo target(fileName);
    // Replacing a file by rename needs write access to its folder, not to the old file, so a
    // read-only target has to be caught here. For root isWritable is true whatever the mode says,
    // hence the look at the owner's bit.
    if (target.exists() && (!target.isWritable() || !(target.permissions() & QFileDevice::WriteOwner)))
        throw EKeyFileError(kAccessDenied);
    try {
        WriteFileAtomically(
            fileName, [&](QIODevice& device) { WriteBuffer(device, digits.data(), kKeyFileSize); },
            TFileAccess::Private);
    } catch (const Exception& error) {
        // Turned into the one type that the header promises, with the text kept.
        throw EKeyFileError(error.Message());
    }
}

std::optional<TKey256> ReadKeyFile(const QString& fileName)
{
    try {
        return LoadKeyFile(fileName);
    } catch (const Exception& error) {
        ShowKeyFileError("txtErrorOpeningFile", fileName, error.Message());
        return std::nullopt;
    }
}

// False means that the user has already seen the reason, so a caller need not report it again.
bool WriteKeyFile(const TKey256& key, const QString& fileName)
{
    try {
        SaveKeyFile(key, fileName);
        return true;
    } catch (const Exception& error) {
        ShowKeyFileError("txtErrorSavingFile", fileName, error.Message());
        return false;
    }
}

} // namespace sv
