/*
 * Keeps a list of strings in a file as one enciphered text: saving joins the lines as UTF-8 behind
 * a byte order mark, and loading deciphers, decodes by that mark and splits again.
 */
#include "core/crypto/EncryptedStrings.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/SafeFile.h"
#include "core/common/Text.h"
#include "core/common/TextDecoding.h"
#include "core/common/Utf8.h"
#include "core/crypto/StringCipher.h"

#include <QFile>

namespace sv {

void SaveStringsEncrypted(const QStringList& list, const QString& fileName)
{
    TMemoryStream plain(SecureBytes{0xEF, 0xBB, 0xBF});
    // Without this the text would overwrite the mark.
    plain.seek(plain.size());
    const SecureBytes text = ToUtf8(JoinLines(list));
    plain.write(reinterpret_cast<const char*>(text.data()), static_cast<qint64>(text.size()));
    plain.seek(0);
    WriteFileAtomically(fileName, [&plain](QIODevice& file) { StringCipherStream(plain, file, true); });
}

void LoadStringsEncrypted(QStringList& list, const QString& fileName)
{
    // Cleared first, so a missing file gives an empty list and a failed load leaves no old
    // entries.
    list.clear();
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());

    TMemoryStream plain;
    StringCipherStream(file, plain, false);
    // Text without a mark is decoded as Ansi.
    const TMarkedText marked = DetectByteOrderMark(plain.Bytes(), TTextEncoding::Ansi);
    const std::optional<QString> text = DecodeText(marked.Text, marked.Encoding);
    if (!text)
        throw ECipherException(kInvalidFileFormat);
    list = SplitLines(*text);
}

} // namespace sv
