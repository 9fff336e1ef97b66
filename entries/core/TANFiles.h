#pragma once

#include "core/common/Exceptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

namespace sv {

class TTANItem;
class TTANItems;

// The formats of TAN list files, numbered as the filters of the file dialogs.
enum class TTANFileFormat {
    Csv = 1,
    Text = 2,
    Xml = 3,
};

// Filters other than the three formats read and write plain text lists.
TTANFileFormat TANFileFormatOfFilter(int filterIndex);

// Error texts of the TAN list files.
inline constexpr auto kListTooLong = "List too long";
inline constexpr auto kLineTooLong = "Line too long";

// An error that ends an import; the message names the line (or, in XML, the record) where it stopped
// on a line of its own under the error's text.
class ETANImportError : public ESVException
{
public:
    using ESVException::ESVException;
};

// The most lines of a text or CSV list, and of records of an XML list.
inline constexpr qsizetype kMaxTANListLines = 1000;
// Longer lines are skipped (CSV) or end the import (text).
inline constexpr qsizetype kMaxTANLineLength = 100;
// Larger files are refused before they are read.
inline constexpr qint64 kMaxTANFileSize = 16 * 1024 * 1024;

// Comma text: a value holding a blank, a control character, a comma or a double quote is quoted,
// with inner quotes doubled; others are written bare.
QString ToCommaText(const QStringList& values);
// Blanks and control characters around values are skipped, and outside quotes they end a value; a
// quoted value may hold commas and blanks; a comma at the end adds one empty value.
QStringList FromCommaText(QStringView line);

// An amount (ten-thousandths) as the locale writes numbers: shortest form, no grouping.
QString TANAmountToStr(std::int64_t amount);
// A number with the locale's decimal separator, rounded to ten-thousandths; none when it is not one.
std::optional<std::int64_t> TryStrToTANAmount(QStringView text);

// The proposed export name: the entry's description and "_TAN".
QString ProposedTANFileName(const QString& description);
// The export's file name: the format's extension in place of the chosen one; other filters keep it.
QString TANExportFileName(const QString& chosen, int filterIndex);

// The file's bytes for the TANs in the given order, each line ended by CR LF, UTF-8 without
// byte-order mark.
QByteArray WriteTANList(std::span<const TTANItem* const> tans, TTANFileFormat format);
// Writes the list atomically, readable by the user alone: the file holds the TANs in the clear.
void ExportTANs(const QString& fileName, std::span<const TTANItem* const> tans, TTANFileFormat format);

// Adds the TANs of a list file to tans, leaving out those whose values are empty or already present
// (ignoring case), and returns how many were added. Raises ETANImportError or the reading error; the
// TANs added before an error stay.
qsizetype ReadTANList(QByteArrayView bytes, TTANFileFormat format, TTANItems& tans);
qsizetype ImportTANs(const QString& fileName, TTANFileFormat format, TTANItems& tans);

} // namespace sv
