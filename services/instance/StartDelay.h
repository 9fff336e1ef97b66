#pragma once

#include <QStringList>

namespace sv {

inline constexpr int kMaxStartDelaySeconds = 300;

// True when the first argument is exactly "-delay": such a start waits when it is the first instance and
// never hands over when it is a second one.
bool IsDelayedStart(const QStringList& arguments);

// The seconds to wait: the second argument when the first is "-delay" and 0 < n <= 300; otherwise 0 (a
// text that is no whole number counts as -1).
int StartDelaySeconds(const QStringList& arguments);

// Waits while the event loop serves events.
void WaitStartDelay(int seconds);

} // namespace sv
