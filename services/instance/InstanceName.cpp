/*
 * Builds the paths by which starts of the same user and display find each other. The lock file and
 * the socket share one folder and one cached name, so whoever holds the lock is also the one to be
 * reached at the socket path. A folder that cannot be made private gives empty paths, which
 * TInstanceLock reports as Failed and TInstanceServer does not listen on.
 */
#include "services/instance/InstanceName.h"

#include "services/folders/DataFolder.h"
#include "services/folders/UserFolders.h"

#include <unistd.h>

namespace sv {
namespace {

const QString kInstanceBase = QStringLiteral("SentrovaVault19");

bool IsLocalHostName(const QString& host)
{
    return host.isEmpty() || host == QStringLiteral("localhost") || host == QStringLiteral("unix");
}

QString FileNameSafe(QString text)
{
    // '/' is replaced too, so a display text cannot add a folder level to the path.
    for (QChar& c : text)
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u':'))
            c = u'_';
    return text;
}

} // namespace

QString GetProcessUserSid()
{
    static const QString sid = QString::number(::getuid());
    return sid;
}

QString NormalizeDisplayName(const QString& display)
{
    const QString text = display.trimmed();
    // Split at the last colon, since an IPv6 host has colons of its own: "fe80::1:0" gives host
    // "fe80::1" and number "0".
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon < 0)
        return FileNameSafe(text);
    const QString host = text.left(colon).toLower();
    QString number = text.mid(colon + 1);
    const qsizetype dot = number.indexOf(u'.');
    if (dot >= 0)
        number.truncate(dot);
    // "Desk:10.0" ends as "desk:10".
    return FileNameSafe((IsLocalHostName(host) ? QString() : host) + u':' + number);
}

QString MakeUserMutexName(const QString& base)
{
    QString name = base + u'-' + GetProcessUserSid();
    const QString display = NormalizeDisplayName(qEnvironmentVariable("DISPLAY"));
    if (!display.isEmpty())
        name += u'-' + display;
    return name;
}

QString GetInstanceMutexName()
{
    // Static, so a later change of $DISPLAY cannot part the lock's name from the socket's.
    static const QString name = MakeUserMutexName(kInstanceBase);
    return name;
}

QString InstanceFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = runtime.isEmpty() ? UserDataFolder() + QStringLiteral("/instance")
                                             : runtime + QStringLiteral("/sentrova-vault-19-instance");
    return EnsurePrivateFolder(folder) ? folder : QString();
}

QString InstanceLockFileName()
{
    const QString folder = InstanceFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + GetInstanceMutexName() + QStringLiteral(".lock");
}

QString InstanceServerName()
{
    const QString folder = InstanceFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + GetInstanceMutexName();
}

} // namespace sv
