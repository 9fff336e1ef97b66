/*
 * Answers questions about volumes from lists of mount points that a test fills in: a path is first
 * reduced to its mount point, which is then looked up among the removable or network ones.
 */
#include "tests/support/FakeVolumes.h"

#include <QDir>

#include <algorithm>

namespace sv::test {

QString FakeVolumes::MountPointOf(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    QString best = QStringLiteral("/");
    for (const QString& mount : MountPoints) {
        // The added slash keeps "/media/usb" from claiming "/media/usbstick". With "/media" and
        // "/media/usb" both listed, "/media/usb/a" goes to the longer one, in whatever order they
        // stand.
        if ((clean == mount || clean.startsWith(mount + QLatin1Char('/'))) && mount.size() > best.size())
            best = mount;
    }
    return best;
}

bool FakeVolumes::IsRemovable(const QString& path) const
{
    return RemovableMountPoints.contains(MountPointOf(path));
}

bool FakeVolumes::IsNetwork(const QString& path) const
{
    return NetworkMountPoints.contains(MountPointOf(path));
}

std::vector<TVolume> FakeVolumes::WritableVolumes() const
{
    std::vector<TVolume> volumes;
    for (const QString& mount : MountPoints)
        volumes.push_back({mount, QDir(mount).dirName(), IsRemovable(mount)});
    // Stable, so that the volumes keep the order of MountPoints within each group.
    std::stable_partition(volumes.begin(), volumes.end(), [](const TVolume& volume) { return volume.Removable; });
    return volumes;
}

VolumesGuard::VolumesGuard() : VolumesGuard(std::make_unique<FakeVolumes>()) {}

// The address is taken before the pointer is moved on, which relies on m_fake being declared
// before m_install.
VolumesGuard::VolumesGuard(std::unique_ptr<FakeVolumes> fake)
    : m_fake(fake.get()), m_install(SetVolumes, std::move(fake))
{
}

} // namespace sv::test
