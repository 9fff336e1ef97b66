#pragma once

#include <QDBusConnection>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace sv {

// How long the machine has gone without input from the user, in any program.
class IMachineIdleTime
{
public:
    virtual ~IMachineIdleTime() = default;
    // Milliseconds since the last input; none when the source cannot tell just now.
    virtual std::optional<std::uint32_t> IdleMilliseconds() = 0;
};

// The X server's screen-saver extension, over a connection of its own.
std::unique_ptr<IMachineIdleTime> CreateX11IdleTime();
// The session's idle monitor on the bus: "org.gnome.Mutter.IdleMonitor", else "org.freedesktop.ScreenSaver";
// none when neither answers.
std::unique_ptr<IMachineIdleTime> CreateSessionBusIdleTime(const QDBusConnection& bus);

// The source of this session, or none with the reason the machine-idle lock is off. Under Wayland the X
// server sees only its own clients' input, so only the session's idle monitor can tell.
std::unique_ptr<IMachineIdleTime> SessionIdleTime(QString& unavailableReason);
// The same with the session bus given.
std::unique_ptr<IMachineIdleTime> SessionIdleTime(QString& unavailableReason, const QDBusConnection& sessionBus);

// The idle timer's interval in milliseconds for "AutoMinimizeT" and "IdleMinimizeT" (seconds); 0 when the
// timer does not run.
int IdleTimerInterval(std::int32_t autoMinimizeSeconds, std::int32_t idleMinimizeSeconds);

} // namespace sv
