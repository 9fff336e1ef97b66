/*
 * Shows desktop notifications through the freedesktop D-Bus service and brings clicks on them back
 * to the program. ShowToastNotification fills in a notification and hands it to the installed
 * center. The D-Bus center sends it, and for a tag other than 0 it remembers the identifier the
 * server returns. A later signal with that identifier leads to the tag and, through
 * NotificationClicked, to the installed handler.
 */
#include "services/notify/Toast.h"

#include "core/common/Text.h"
#include "platform/Slot.h"
#include "services/globals/ProgramTitle.h"
#include "services/notify/NotificationActions.h"
#include "services/options/ProgramOptions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <time.h>

#include <utility>

namespace sv {
namespace {

// Created on first use, so other static objects may call it during start-up.
TSlot<INotificationCenter>& Center()
{
    static TSlot<INotificationCenter> center;
    return center;
}

std::function<void(int)>& ClickHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

// The service name is also the name of its interface, so the signal connections below pass it
// twice.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The tags of notifications nobody clicked or closed are forgotten beyond this many.
constexpr std::size_t kMaxPendingTags = 64;

// Counts the time the machine was suspended too. 12 s and 345678901 ns give 12345.
qint64 MillisecondsSinceBoot()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Notification servers may read the body as markup; the text is shown as it is.
QString EscapeMarkup(const QString& text)
{
    return text.toHtmlEscaped();
}

class TDesktopNotificationCenter : public INotificationCenter
{
public:
    // The bus is copied into m_bus before it is moved into m_actions; this rests on the order in
    // which the members are declared.
    TDesktopNotificationCenter(QDBusConnection bus, QString applicationName)
        : m_bus(bus), m_applicationName(std::move(applicationName)), m_actions(std::move(bus))
    {
    }

    void Present(const TToastNotification& notification) override
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("suppress-sound"), !notification.SoundEnabled);
        hints.insert(QStringLiteral("x-sentrova-name"), notification.Name);
        // A tagged notification gets the default action: a click on its body.
        const QStringList actions =
            notification.Tag != 0 ? QStringList{QStringLiteral("default"), QString()} : QStringList();
        // The order is fixed by the Notify call: 0 replaces no earlier notification, the empty
        // string is the icon, and -1 leaves the display time to the server. Only the body is
        // escaped, as the title is plain text by the specification.
        call << m_applicationName << uint(0) << QString() << notification.Title << EscapeMarkup(notification.AlertBody)
             << actions << hints << int(-1);
        // Never waits for the server: the user-interface thread goes on at once.
        if (notification.Tag == 0) {
            m_bus.send(call);
            return;
        }
        // The watcher belongs to m_actions, which is also the context of the connection, so a
        // reply that comes after the center is gone cannot reach a destroyed object.
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), &m_actions);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_actions,
                         [actions = &m_actions, tag = notification.Tag](QDBusPendingCallWatcher* done) {
                             const QDBusPendingReply<uint> reply = *done;
                             // A failed call has no identifier, so there is nothing to remember.
                             if (!reply.isError())
                                 actions->Remember(reply.value(), tag);
                             done->deleteLater();
                         });
    }

private:
    QDBusConnection m_bus;
    QString m_applicationName;
    TNotificationActions m_actions;
};

} // namespace

TNotificationActions::TNotificationActions(QDBusConnection bus) : m_bus(std::move(bus))
{
    // The slots are found by their text at run time: a changed name or parameter type has to be
    // changed here and in the destructor too.
    m_bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                  SLOT(NotificationClosed(uint, uint)));
}

TNotificationActions::~TNotificationActions()
{
    m_bus.disconnect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                     SLOT(ActionInvoked(uint, QString)));
    m_bus.disconnect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                     SLOT(NotificationClosed(uint, uint)));
}

void TNotificationActions::Remember(uint id, int tag)
{
    // Keeps the map at 64 entries or fewer. It is sorted by identifier, so the lowest goes first,
    // which is the oldest while the server counts upwards.
    if (m_tags.size() >= kMaxPendingTags)
        m_tags.erase(m_tags.begin());
    m_tags[id] = tag;
}

void TNotificationActions::ActionInvoked(uint id, const QString& action)
{
    const auto it = m_tags.find(id);
    // The signal may concern another program's notification or one without a tag; such identifiers
    // are not in the map.
    if (it == m_tags.end() || action != QLatin1String("default"))
        return;
    // The tag is copied and its entry removed before the handler runs, so one notification reports
    // one click at most and the handler may lead to changes in the map.
    const int tag = it->second;
    m_tags.erase(it);
    NotificationClicked(tag);
}

void TNotificationActions::NotificationClosed(uint id, uint)
{
    m_tags.erase(id);
}

// Returns the handler that was set before, so that a caller can put it back later.
std::function<void(int tag)> SetNotificationClickHandler(std::function<void(int tag)> handler)
{
    return std::exchange(ClickHandler(), std::move(handler));
}

void NotificationClicked(int tag)
{
    // Calls a copy, so a handler that installs another one does not destroy itself while it runs.
    // Without a handler the click is dropped.
    if (const std::function<void(int)> handler = ClickHandler())
        handler(tag);
}

INotificationCenter* NotificationCenter()
{
    return Center().Find();
}

std::unique_ptr<INotificationCenter> SetNotificationCenter(std::unique_ptr<INotificationCenter> center)
{
    return Center().Set(std::move(center));
}

void ShowToastNotification(const QString& text, int tag)
{
    try {
        INotificationCenter* center = NotificationCenter();
        if (!center)
            return;
        TToastNotification notification;
        notification.Name = QStringLiteral("SentrovaVault18") + QString::number(MillisecondsSinceBoot());
        notification.Title = kProgramTitle;
        notification.AlertBody = Trim(text);
        notification.SoundEnabled = !ProgramOptions.NoSounds;
        notification.Tag = tag;
        center->Present(notification);
    } catch (...) {
        // A notification only echoes what happened; failing to show it must not undo that.
    }
}

std::unique_ptr<INotificationCenter> CreateDesktopNotificationCenter(const QString& applicationName,
                                                                     const QString& busAddress)
{
    // A given address gets a named connection of its own, apart from the shared one to the session
    // bus.
    QDBusConnection bus = busAddress.isEmpty()
                              ? QDBusConnection::sessionBus()
                              : QDBusConnection::connectToBus(busAddress, QStringLiteral("sv-notifications"));
    // Null tells the caller that no bus could be reached.
    if (!bus.isConnected())
        return nullptr;
    return std::make_unique<TDesktopNotificationCenter>(bus, applicationName);
}

} // namespace sv
