#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <map>

namespace sv {

// The clicks on our notifications that carry a tag: the server's "ActionInvoked" of a notification whose
// identifier the Notify call returned, reported with that tag.
class TNotificationActions : public QObject
{
    Q_OBJECT

public:
    explicit TNotificationActions(QDBusConnection bus);
    ~TNotificationActions() override;

    // The notification the server numbered so carries the tag.
    void Remember(uint id, int tag);
    std::size_t Pending() const { return m_tags.size(); }

public slots:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    std::map<uint, int> m_tags;
};

} // namespace sv
