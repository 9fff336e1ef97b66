/*
 * Loads an import file within a size bound, decodes bytes to text and words the results of an
 * import. ReadImportFile returns the bytes untouched, and the caller picks the decoding rule
 * afterwards. Failures in both steps are raised as exceptions.
 */
#include "exchange/core/text/ImportFile.h"

#include "core/common/TextDecoding.h"
#include "platform/AnsiCodePage.h"

#include <QFile>

namespace sv {
namespace {

// A view, not a copy: the byte array must outlive the span.
std::span<const std::uint8_t> BytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

} // namespace

EInvalidCharacterEncoding::EInvalidCharacterEncoding() : ESVException(QStringLiteral("Invalid character encoding.")) {}

EValueTooLong::EValueTooLong(qsizetype maxLength)
    : ESVException(QStringLiteral("A value is longer than %1 characters.").arg(maxLength))
{
}

EValueTooLong::EValueTooLong(qsizetype maxLength, qsizetype lineNumber)
    : ESVException(QStringLiteral("Line %1 holds a value longer than %2 characters.").arg(lineNumber).arg(maxLength))
{
}

QByteArray ReadImportFile(const QString& path, const TImportBounds& bounds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(path, file.errorString());
    // The size the file claims decides before a byte is read, so a sparse giant costs nothing.
    if (file.size() > bounds.MaxFileBytes)
        throw EInvalidFileFormat();
    QByteArray bytes;
    bytes.reserve(file.size());
    // A file that grows while it is read still stops at the bound.
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(qint64(1) << 20);
        // An empty chunk can mean an error or the end of the data; only the file's error state
        // tells them apart.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw EReadError();
        // Tested before the chunk of up to 1 MiB is added, so the result never grows beyond the
        // bound.
        if (bytes.size() + chunk.size() > bounds.MaxFileBytes)
            throw EInvalidFileFormat();
        bytes += chunk;
        // Without this, a file that gives no more data but does not report its end would loop
        // forever.
        if (chunk.isEmpty())
            break;
    }
    return bytes;
}

QString DecodeImportText(std::span<const std::uint8_t> bytes, TImportDecoding rule)
{
    if (rule == TImportDecoding::Utf8OrAnsi) {
        // The choice is made for the text as a whole: one invalid sequence sends all the bytes
        // through the ANSI code page.
        if (auto text = DecodeText(bytes, TTextEncoding::Utf8))
            return *std::move(text);
        return AnsiToString(bytes);
    }
    const TMarkedText marked = DetectByteOrderMark(bytes, TTextEncoding::Utf8);
    const TTextEncoding encoding = rule == TImportDecoding::ByteOrder ? marked.Encoding : TTextEncoding::Utf8;
    auto text = DecodeText(marked.Text, encoding);
    if (!text)
        throw EInvalidCharacterEncoding();
    return *std::move(text);
}

QString DecodeImportText(const QByteArray& bytes, TImportDecoding rule)
{
    return DecodeImportText(BytesOf(bytes), rule);
}

QString ImportedText()
{
    return QStringLiteral("Passwords successfully imported!");
}

QString ImportErrorText(const QString& message)
{
    return QStringLiteral("Import Error: ") + message;
}

QString NotAllImportedText()
{
    return QStringLiteral("Not all passwords imported!");
}

} // namespace sv
