#pragma once

#include <QString>

namespace sv {

// A new random password of the same shape: each character replaced by a random one of its class
// (lower-case, upper-case, digit, punctuation, other), without look-alike and quoting characters,
// then shuffled. The result has the input's length and the same count of each class.
QString RegeneratePasswordLike(const QString& password);

} // namespace sv
