#pragma once

#include <QString>

namespace sv {

// A new identifier: a random GUID as 36 upper-case hexadecimal characters in groups of
// 8-4-4-4-12, without braces. Fingerprints are compared without regard to case.
QString NewFingerprint();

} // namespace sv
