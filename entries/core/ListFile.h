#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace sv {

// The largest list file that "Load from file" reads.
inline constexpr qint64 kMaxListFileSize = 16 * 1024 * 1024;

// A text file of the Windows era or of today: a byte-order mark names the encoding; without one, strict
// UTF-8 and else Windows-1252. A marked text that is not valid in its encoding raises EConvertError.
QString DecodeTextFile(QByteArrayView bytes);

// The lines of a list file, one entry per line (CR LF, LF or CR); no normalising.
QStringList ListFileLines(QByteArrayView bytes);

// Reads the file's lines; a file over kMaxListFileSize is refused with ESVException and an unreadable one
// with EFOpenError or EReadError.
QStringList ReadListFile(const QString& fileName);

// The lines as UTF-8 without a byte-order mark, each ended by CR LF.
QByteArray ListFileBytes(const QStringList& lines);
// Replaces the file atomically with ListFileBytes.
void WriteListFile(const QString& fileName, const QStringList& lines);

// Every line trimmed of blanks and control characters, empty lines and later repeats (ignoring case)
// dropped, the rest sorted ignoring case.
QStringList NormaliseList(const QStringList& lines);

} // namespace sv
