/*
 * Reads and writes plain lists of text, one entry per line. Reading goes from ReadListFile, which
 * limits the size, through ListFileLines to DecodeTextFile, which picks the encoding; writing
 * turns the lines into UTF-8 bytes and hands them to an atomic write. NormaliseList stands apart:
 * neither reading nor writing calls it, so a caller that wants a trimmed, sorted list without
 * repeats has to ask for it.
 */
#include "entries/core/ListFile.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/common/Text.h"
#include "core/common/TextDecoding.h"
#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <span>

namespace sv {

QString DecodeTextFile(QByteArrayView bytes)
{
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            static_cast<std::size_t>(bytes.size()));
    // Ansi is passed as the answer for bytes without a mark, so any other encoding means that a
    // mark was found.
    const TMarkedText marked = DetectByteOrderMark(all, TTextEncoding::Ansi);
    if (marked.Encoding != TTextEncoding::Ansi) {
        if (std::optional<QString> text = DecodeText(marked.Text, marked.Encoding))
            return *std::move(text);
        throw EConvertError(
            QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page"));
    }
    // UTF-8 is tried first because bytes that fail it can still be read as ANSI; the other way
    // round, UTF-8 text would come out as wrong letters.
    if (std::optional<QString> text = DecodeText(all, TTextEncoding::Utf8))
        return *std::move(text);
    return AnsiToString(all);
}

QStringList ListFileLines(QByteArrayView bytes)
{
    const QString text = DecodeTextFile(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // CR LF counts as one break: "a\r\nb" gives "a" and "b" with no empty line between them.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QStringList ReadListFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    // A device or pipe has no size: read one byte past the cap to tell.
    if (file.size() > kMaxListFileSize)
        throw ESVException(QStringLiteral("The file \"%1\" is larger than 16 MiB.").arg(fileName));
    const QByteArray bytes = file.read(kMaxListFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw EReadError();
    if (bytes.size() > kMaxListFileSize)
        throw ESVException(QStringLiteral("The file \"%1\" is larger than 16 MiB.").arg(fileName));
    return ListFileLines(bytes);
}

QByteArray ListFileBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

void WriteListFile(const QString& fileName, const QStringList& lines)
{
    const QByteArray bytes = ListFileBytes(lines);
    WriteFileAtomically(fileName, [&bytes](QIODevice& device) {
        if (device.write(bytes) != bytes.size())
            throw EWriteError(device.errorString());
    });
}

QStringList NormaliseList(const QStringList& lines)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString& line : lines) {
        QString trimmed = Trim(line);
        if (trimmed.isEmpty())
            continue;
        // The folded key serves only for comparing; the first spelling met is the one kept, so
        // "Bank" followed by "bank" leaves "Bank".
        const QString key = trimmed.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result << std::move(trimmed);
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return result;
}

} // namespace sv
