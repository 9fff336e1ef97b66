#pragma once

#include "exchange/core/text/ImportFile.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace sv {

// Cuts a decoded text into lines by moving a read position. A quote character switches between inside and
// outside a quoted value, and only a line feed outside quotes ends a line; the carriage return directly
// before that line feed is never part of the line, so files with CR LF and LF ends cut alike. Without a
// quote character every line feed ends a line. A blank line (nothing but blanks, tabs and carriage
// returns) is skipped, and reading goes on to the end of the text.
class TCsvLineReader
{
public:
    explicit TCsvLineReader(QStringView text, std::optional<QChar> quote = QChar(u'"'));

    // The next line that is not blank; nothing at the end of the text. The view points into the text.
    std::optional<QStringView> Next();

private:
    QStringView NextRaw();

    QStringView m_text;
    std::optional<QChar> m_quote;
    qsizetype m_position = 0;
};

bool IsBlankLine(QStringView line);

struct TDelimitedSettings
{
    QChar Delimiter = u',';
    // Without one quoting is off: a quote is an ordinary character.
    std::optional<QChar> Quote = QChar(u'"');
    // Non-strict: characters up to code 32 around values are skipped and end an unquoted value.
    bool Strict = true;
};

// Splits a line into its values in one pass. A delimiter at the very end adds an empty value, a doubled
// quote inside a quoted value stands for one, a missing closing quote runs the value to the end, and text
// after a closing quote is a value of its own. Values are not trimmed. More values than the bound allows
// raise "Invalid file format."; a longer value raises EValueTooLong before it is copied.
QStringList SplitDelimited(QStringView line, const TDelimitedSettings& settings,
                           qsizetype maxValues = TImportBounds{}.MaxValuesPerLine,
                           qsizetype maxValueLength = TImportBounds{}.MaxValueLength);

// Leading and trailing characters with codes up to 32 removed.
QStringView TrimmedValue(QStringView value);

// The names of a header line; a value is found by the first name equal to the one asked for, ignoring case.
class THeaderNames
{
public:
    THeaderNames() = default;
    explicit THeaderNames(QStringList names) : m_names(std::move(names)) {}

    // -1 when no name matches.
    qsizetype IndexOf(QStringView name) const;
    // Empty when no name matches or the line has fewer values.
    QString Value(const QStringList& values, QStringView name) const;

private:
    QStringList m_names;
};

} // namespace sv
