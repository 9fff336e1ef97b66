#pragma once

#include <QString>
#include <QVariant>

namespace sv {

// Negative, zero or positive as version a is below, equal to or above b ("major.minor.release").
int CompareVersions(const QString& a, const QString& b);
// Each of < > \ / : * ? " | becomes '_'.
QString SanitizeFileName(const QString& text);
QString RemoveColons(const QString& text);

// The same conversions as VarToIntDefault, VarToBoolDefault and VarToStrDefault, by their other names.
int VarToIntegerOrDefault(const QVariant& value, int defaultValue);
bool VarToBooleanOrDefault(const QVariant& value, bool defaultValue);
QString VarToStringOrEmpty(const QVariant& value);

} // namespace sv
