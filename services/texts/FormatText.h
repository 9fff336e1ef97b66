#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <variant>

namespace sv {

using TFormatArg = std::variant<QString, std::int64_t, double>;

// Fills the translated texts' placeholders in order: "%s" a text, "%d" a whole number, "%f" a
// number with two decimals in the user's number format; "%%" is a percent sign. A placeholder
// without a matching argument, or of the wrong kind, is left as it stands.
QString FormatText(QStringView format, std::initializer_list<TFormatArg> args);

} // namespace sv
