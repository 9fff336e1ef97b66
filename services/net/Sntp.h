#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace sv {

inline constexpr quint16 kSntpPort = 123;
inline constexpr int kSntpTimeoutMs = 3000;

// The time of an SNTP server, corrected by half the round trip. Only an answer from the server asked,
// in server mode and to this very request counts; none when no such answer comes in time.
std::optional<QDateTime> QuerySntpTime(const QString& host, quint16 port = kSntpPort, int timeoutMs = kSntpTimeoutMs);

} // namespace sv
