#include "platform/Volumes.h"

#include "platform/Slot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace sv {
namespace {

// A path that does not exist yet lies on the volume of its nearest existing folder.
QString NearestExisting(const QString& path)
{
    QString current = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo::exists(current) && current != QStringLiteral("/"))
        current = QFileInfo(current).path();
    return current;
}

QString ReadFirstLine(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readLine(64)).trimmed();
}

QString DeviceNameOf(const QStorageInfo& storage)
{
    const QString device = QString::fromLocal8Bit(storage.device());
    if (!device.startsWith(QStringLiteral("/dev/")))
        return {};
    return QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
}

class TSystemVolumes : public IVolumes
{
public:
    QString MountPointOf(const QString& path) const override
    {
        QStorageInfo storage(NearestExisting(path));
        return storage.isValid() ? QDir::cleanPath(storage.rootPath()) : QStringLiteral("/");
    }

    bool IsRemovable(const QString& path) const override
    {
        const QString name = DeviceNameOf(QStorageInfo(NearestExisting(path)));
        return !name.isEmpty() && IsRemovableBlockDevice(name, QStringLiteral("/sys"));
    }

    QString SerialOf(const QString& path) const override
    {
        const QString name = DeviceNameOf(QStorageInfo(NearestExisting(path)));
        if (name.isEmpty())
            return {};
        const QDir byUuid(QStringLiteral("/dev/disk/by-uuid"));
        for (const QFileInfo& link : byUuid.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (QFileInfo(link.canonicalFilePath()).fileName() == name)
                return link.fileName().remove(QLatin1Char('-')).toUpper();
        }
        return {};
    }
};

TSlot<IVolumes>& Installed()
{
    static TSlot<IVolumes> volumes{std::in_place_type<TSystemVolumes>};
    return volumes;
}

} // namespace

const IVolumes& Volumes()
{
    return Installed().Get();
}

std::unique_ptr<IVolumes> SetVolumes(std::unique_ptr<IVolumes> volumes)
{
    return Installed().Set(std::move(volumes));
}

bool IsRemovableBlockDevice(const QString& deviceName, const QString& sysRoot)
{
    if (deviceName.isEmpty() || deviceName.contains(QLatin1Char('/')) || deviceName.startsWith(QLatin1Char('.')))
        return false;
    const QString entry = sysRoot + QStringLiteral("/class/block/") + deviceName;
    QString disk = deviceName;
    if (QFileInfo::exists(entry + QStringLiteral("/partition")))
        disk = QFileInfo(QFileInfo(entry).canonicalFilePath()).dir().dirName();
    return ReadFirstLine(sysRoot + QStringLiteral("/block/") + disk + QStringLiteral("/removable")) ==
           QStringLiteral("1");
}

} // namespace sv
