#pragma once

#include <QStringView>

namespace sv {

// File-name style wildcards, ignoring case: "*" any run of characters, "?" one character,
// "[abc]", "[a-z]" and "[!a-z]" one character of (or outside) a set.
bool MatchesMask(QStringView text, QStringView mask);

} // namespace sv
