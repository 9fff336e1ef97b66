#include "services/launchers/OpenWithChooser.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

namespace sv {
namespace {

// The portal answers at once with a request handle and shows its chooser afterwards: a portal that has
// not answered by then is taken for none.
constexpr int kPortalAnswerMs = 5000;

} // namespace

bool OfferOpenWithChooser(const QString& path, const QString& parentWindow, const QString& busConnection)
{
    const QDBusConnection bus =
        busConnection.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(busConnection);
    if (!bus.isConnected())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // The descriptor keeps its own copy.
    const QDBusUnixFileDescriptor handed(fd);
    ::close(fd);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenFile"));
    call.setArguments({parentWindow, QVariant::fromValue(handed),
                       QVariantMap{{QStringLiteral("ask"), true}, {QStringLiteral("writable"), true}}});
    return bus.call(call, QDBus::Block, kPortalAnswerMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace sv
