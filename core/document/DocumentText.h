#pragma once

#include "core/common/DateTimes.h"
#include "core/common/Utf8Builder.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

namespace sv {

// The text forms of the database document's values and the few shapes its hand-written XML takes.
// Every text is escaped: values the document keeps "as stored" (identifiers, hashes, Base64) hold
// none of the five special characters, so they come out the same, and any other text cannot break
// the element it stands in.

// "<name>" text "</name>"; the text is written as given.
void WriteElement(TUtf8Builder& out, QLatin1StringView name, QStringView text);
void WriteElement(TUtf8Builder& out, QLatin1StringView name, qint64 number);
// "<name>" the escaped text "</name>".
void WriteTextElement(TUtf8Builder& out, QLatin1StringView name, QStringView text);
// A blank, the name, "=" and the escaped value in double quotes.
void WriteAttribute(TUtf8Builder& out, QLatin1StringView name, QStringView value);
void WriteAttribute(TUtf8Builder& out, QLatin1StringView name, qint64 value);

// The general form with 15 significant digits and the decimal comma, whatever the user's locale.
QString DateTimeText(TDateTime value);
// The element's text as a date-time, or fallback when it does not parse.
TDateTime ReadDateTime(QStringView text, TDateTime fallback);

// A list kept as stored: every line followed by CR LF, the last one too (escaped all the same);
// nothing for an empty list.
QString ListText(const QStringList& lines);

// A currency value in ten-thousandths as "%8.2f" with the decimal comma: the nearest two-decimal
// value, right-aligned in eight characters.
QString AmountText(std::int64_t amount);
// The reverse, to the nearest ten-thousandth; 0 when the text is no number or out of range.
std::int64_t ReadAmount(QStringView text);

} // namespace sv
