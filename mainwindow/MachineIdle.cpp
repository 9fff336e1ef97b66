/*
 * Finds a working source for the computer's idle time and works out how often a timer should check
 * it. With WAYLAND_DISPLAY set the session bus is asked, one service after the other; otherwise
 * the X11 display is. Each candidate is read once and kept only if it gave a value. When none
 * does, the result is null and the reason text is filled in; on success that text is left
 * untouched.
 */
#include "mainwindow/MachineIdle.h"

#include "platform/x11/X11Display.h"
#include "platform/x11/X11IdleTime.h"

#include <QDBusInterface>
#include <QDBusReply>

#include <algorithm>

namespace sv {
namespace {

// The bus asks wait this long at most: the timer must not stall the window.
constexpr int kBusTimeoutMs = 500;

class TX11IdleTime : public IMachineIdleTime
{
public:
    std::optional<std::uint32_t> IdleMilliseconds() override { return x11::X11IdleMilliseconds(m_display); }
    bool Works() { return IdleMilliseconds().has_value(); }

private:
    x11::TX11Display m_display;
};

// Reads the idle time by a blocking call, without arguments, to one bus method. A failed call
// gives no value instead of zero, which would read as activity just now.
class TBusIdleTime : public IMachineIdleTime
{
public:
    TBusIdleTime(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                 const QString& method)
        : m_interface(service, path, interface, bus), m_method(method)
    {
        m_interface.setTimeout(kBusTimeoutMs);
    }

    std::optional<std::uint32_t> IdleMilliseconds() override
    {
        const QDBusMessage reply = m_interface.call(m_method);
        // Errors and timeouts come back as a message of another type, and a reply may also carry
        // no value.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        bool ok = false;
        // The variant converts 32-bit and 64-bit numbers alike, so services may differ in the
        // width they return.
        const qulonglong value = reply.arguments().constFirst().toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        // Capping at 4294967295 ms, about 49.7 days, keeps a larger value from wrapping round to a
        // short idle time.
        return static_cast<std::uint32_t>(std::min<qulonglong>(value, UINT32_MAX));
    }

private:
    QDBusInterface m_interface;
    QString m_method;
};

} // namespace

std::unique_ptr<IMachineIdleTime> CreateX11IdleTime()
{
    auto source = std::make_unique<TX11IdleTime>();
    if (!source->Works())
        return nullptr;
    return source;
}

std::unique_ptr<IMachineIdleTime> CreateSessionBusIdleTime(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return nullptr;
    auto mutter = std::make_unique<TBusIdleTime>(
        bus, QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
        QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
    // The interface object can be built even when nobody offers the service, so only a trial call
    // tells.
    if (mutter->IdleMilliseconds())
        return mutter;
    // The screen lockers that offer it count in milliseconds.
    auto saver = std::make_unique<TBusIdleTime>(
        bus, QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
    if (saver->IdleMilliseconds())
        return saver;
    return nullptr;
}

std::unique_ptr<IMachineIdleTime> SessionIdleTime(QString& unavailableReason)
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return SessionIdleTime(unavailableReason, QDBusConnection::sessionBus());
    // The X11 path never uses the connection, so the session bus is not opened for it.
    return SessionIdleTime(unavailableReason, QDBusConnection(QString()));
}

std::unique_ptr<IMachineIdleTime> SessionIdleTime(QString& unavailableReason, const QDBusConnection& sessionBus)
{
    // A Wayland session may offer an X11 display as well, but that one need not see all input, so
    // X11 is not tried here even when the bus gives nothing.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        if (auto source = CreateSessionBusIdleTime(sessionBus))
            return source;
        unavailableReason = QStringLiteral("The desktop session does not tell how long the computer has been idle, "
                                           "so the databases are not locked after idle time.");
        return nullptr;
    }
    if (auto source = CreateX11IdleTime())
        return source;
    unavailableReason = QStringLiteral("Without an X11 display the idle time of the computer is unknown, so the "
                                       "databases are not locked after idle time.");
    return nullptr;
}

// Gives the timer interval in milliseconds, or 0 when both limits are off. The idle check needs a
// tick at least every 5 seconds: limits of 60 and 0 give 60000, 60 and 30 give 5000, 2 and 30 give
// 2000.
int IdleTimerInterval(std::int32_t autoMinimizeSeconds, std::int32_t idleMinimizeSeconds)
{
    if (autoMinimizeSeconds <= 0 && idleMinimizeSeconds <= 0)
        return 0;
    // The product is taken in 64 bits, since from 2147484 seconds on it would overflow an int; it
    // is capped instead.
    int interval = autoMinimizeSeconds > 0
                       ? int(std::min<std::int64_t>(std::int64_t(autoMinimizeSeconds) * 1000, INT32_MAX))
                       : 5000;
    if (idleMinimizeSeconds > 0)
        interval = std::min(interval, 5000);
    return interval;
}

} // namespace sv
