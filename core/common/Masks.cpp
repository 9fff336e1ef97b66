#include "core/common/Masks.h"

namespace sv {
namespace {

QChar Fold(QChar c)
{
    return c.toLower();
}

// Matches one character against the set that starts at mask[at] == '['; moves at past the set.
// An unclosed set matches the "[" itself.
bool MatchSet(QChar c, QStringView mask, qsizetype& at)
{
    const qsizetype close = mask.indexOf(u']', at + 1);
    if (close < 0) {
        ++at;
        return Fold(c) == u'[';
    }
    qsizetype i = at + 1;
    const bool negated = i < close && mask[i] == u'!';
    if (negated)
        ++i;
    bool inSet = false;
    for (; i < close; ++i) {
        if (i + 2 < close && mask[i + 1] == u'-') {
            inSet = inSet || (Fold(c) >= Fold(mask[i]) && Fold(c) <= Fold(mask[i + 2]));
            i += 2;
        } else {
            inSet = inSet || Fold(c) == Fold(mask[i]);
        }
    }
    at = close + 1;
    return inSet != negated;
}

} // namespace

bool MatchesMask(QStringView text, QStringView mask)
{
    // Greedy with one backtrack point at the last "*": linear for masks without sets.
    qsizetype t = 0;
    qsizetype m = 0;
    qsizetype starMask = -1;
    qsizetype starText = 0;
    while (t < text.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starMask = ++m;
            starText = t;
            continue;
        }
        if (m < mask.size()) {
            qsizetype next = m;
            bool matched = false;
            if (mask[m] == u'[')
                matched = MatchSet(text[t], mask, next);
            else {
                matched = mask[m] == u'?' || Fold(mask[m]) == Fold(text[t]);
                next = m + 1;
            }
            if (matched) {
                m = next;
                ++t;
                continue;
            }
        }
        if (starMask < 0)
            return false;
        m = starMask;
        t = ++starText;
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

} // namespace sv
