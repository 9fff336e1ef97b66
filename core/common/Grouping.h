#pragma once

#include <QString>
#include <QStringView>

namespace sv {

// Without blanks (U+0020 only), then in groups of four separated by one blank; a text longer than
// the limit (19 for card numbers, 34 for IBANs) comes back without blanks and ungrouped.
QString FormatCardNumber(QStringView text);
QString FormatIBAN(QStringView text);

} // namespace sv
