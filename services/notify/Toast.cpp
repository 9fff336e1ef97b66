#include "services/notify/Toast.h"

#include "core/common/Text.h"
#include "platform/Slot.h"
#include "services/globals/ProgramTitle.h"
#include "services/options/ProgramOptions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <time.h>

namespace sv {
namespace {

TSlot<INotificationCenter>& Center()
{
    static TSlot<INotificationCenter> center;
    return center;
}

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
    TDesktopNotificationCenter(QDBusConnection bus, QString applicationName)
        : m_bus(std::move(bus)), m_applicationName(std::move(applicationName))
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
        call << m_applicationName << uint(0) << QString() << notification.Title << EscapeMarkup(notification.AlertBody)
             << QStringList() << hints << int(-1);
        // Never waits for the server: the user-interface thread goes on at once.
        m_bus.send(call);
    }

private:
    QDBusConnection m_bus;
    QString m_applicationName;
};

} // namespace

INotificationCenter* NotificationCenter()
{
    return Center().Find();
}

std::unique_ptr<INotificationCenter> SetNotificationCenter(std::unique_ptr<INotificationCenter> center)
{
    return Center().Set(std::move(center));
}

void ShowToastNotification(const QString& text)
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
        center->Present(notification);
    } catch (...) {
        // A notification only echoes what happened; failing to show it must not undo that.
    }
}

std::unique_ptr<INotificationCenter> CreateDesktopNotificationCenter(const QString& applicationName,
                                                                     const QString& busAddress)
{
    QDBusConnection bus = busAddress.isEmpty()
                              ? QDBusConnection::sessionBus()
                              : QDBusConnection::connectToBus(busAddress, QStringLiteral("sv-notifications"));
    if (!bus.isConnected())
        return nullptr;
    return std::make_unique<TDesktopNotificationCenter>(bus, applicationName);
}

} // namespace sv
