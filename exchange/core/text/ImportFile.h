#pragma once

#include "core/common/Exceptions.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

namespace sv {

// Every reader holds its whole file in memory, so what a hostile file may cost is fixed here.
struct TImportBounds
{
    qint64 MaxFileBytes = qint64(256) * 1024 * 1024;
    // A value list per line is the one allocation a short file can blow up: a line of delimiters.
    qsizetype MaxValuesPerLine = 65536;
    // Characters of one value: far beyond any real export, so a quote that never closes costs no copy of
    // the rest of the file.
    qsizetype MaxValueLength = qsizetype(16) * 1024 * 1024;
    qsizetype MaxItems = 1000000;
};

class EInvalidCharacterEncoding : public ESVException
{
public:
    EInvalidCharacterEncoding();
};

// A value beyond the bound; the reader names the line.
class EValueTooLong : public ESVException
{
public:
    explicit EValueTooLong(qsizetype maxLength);
    // The same refusal, naming the line of the file that holds the value (from 1).
    EValueTooLong(qsizetype maxLength, qsizetype lineNumber);
};

enum class TImportDecoding {
    // A UTF-8, UTF-16 LE or UTF-16 BE mark selects that encoding; without one the bytes are UTF-8.
    ByteOrder,
    // A mark is skipped, the rest is UTF-8 whatever it named.
    SkipByteOrderMark,
    // UTF-8 without mark handling; bytes that are not UTF-8 are read in the ANSI code page instead.
    Utf8OrAnsi,
};

// The file's bytes, refused by its size before anything is read ("Invalid file format."); a file that
// cannot be opened raises the system's reason.
QByteArray ReadImportFile(const QString& path, const TImportBounds& bounds = {});

// The whole text; EInvalidCharacterEncoding when the bytes are not valid in the encoding the rule selects.
QString DecodeImportText(std::span<const std::uint8_t> bytes, TImportDecoding rule);
QString DecodeImportText(const QByteArray& bytes, TImportDecoding rule);

// What the wizard's result label shows after a reading.
QString ImportedText();
QString ImportErrorText(const QString& message);
QString NotAllImportedText();

} // namespace sv
