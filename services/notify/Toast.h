#pragma once

#include <QString>

#include <memory>

namespace sv {

struct TToastNotification
{
    QString Name;
    QString Title;
    QString AlertBody;
    bool SoundEnabled = true;
};

// The desktop's notification centre.
class INotificationCenter
{
public:
    virtual ~INotificationCenter() = default;
    virtual void Present(const TToastNotification& notification) = 0;
};

// The centre of the shared data module; none when it could not be created.
INotificationCenter* NotificationCenter();
// Installs a centre (nullptr: none) and returns the one it replaces.
std::unique_ptr<INotificationCenter> SetNotificationCenter(std::unique_ptr<INotificationCenter> center);

// Shows the text, trimmed of blanks and control characters, as a notification titled with the
// program's name, with a sound unless sounds are off. Does nothing without a centre; never raises.
void ShowToastNotification(const QString& text);

// The centre of "org.freedesktop.Notifications" on the session bus, or on the bus at busAddress; none
// when there is no bus.
std::unique_ptr<INotificationCenter> CreateDesktopNotificationCenter(const QString& applicationName,
                                                                     const QString& busAddress = QString());

} // namespace sv
