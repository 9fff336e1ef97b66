#pragma once

#include <QString>
#include <QStringView>

namespace sv {

// How entries are matched to web pages. None of these fails; an empty input gives an empty output.
// The scheme prefix is everything up to "://www." (case-sensitive) or else up to "://".

// Up to the first "#", "&", ";" or "?".
QString StripURLParameters(QStringView url);
// Without scheme prefix and parameters, and without one trailing "/".
QString NormalizeURL(QStringView url);
// Without scheme prefix, up to the first of "#&/:;?\".
QString ExtractURLHost(QStringView url);
// Without scheme prefix and parameters, up to the last "/" or "\".
QString ExtractURLFolder(QStringView url);
// The normalised forms are equal, ignoring the case of ASCII letters.
bool SameURL(QStringView a, QStringView b);

} // namespace sv
