#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace sv {

struct TToastNotification
{
    QString Name;
    QString Title;
    QString AlertBody;
    bool SoundEnabled = true;
    // Not 0: a click on the notification is reported to the click handler with this tag.
    int Tag = 0;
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
void ShowToastNotification(const QString& text, int tag = 0);

// Told the tag of a notification the user clicked; none: clicks are ignored. Returns the one it replaces.
std::function<void(int tag)> SetNotificationClickHandler(std::function<void(int tag)> handler);
// Reports a click on a notification with that tag to the handler, if any.
void NotificationClicked(int tag);

// The centre of "org.freedesktop.Notifications" on the session bus, or on the bus at busAddress; none
// when there is no bus.
std::unique_ptr<INotificationCenter> CreateDesktopNotificationCenter(const QString& applicationName,
                                                                     const QString& busAddress = QString());

} // namespace sv
