#pragma once

#include "platform/Volumes.h"
#include "tests/support/ScopedInstall.h"

#include <QStringList>

#include <memory>

namespace sv::test {

// Volumes mounted at the given folders (the longest one holding a path wins, "/" holds the rest), with
// the removable and network ones and serials as a test sets them. Installed for the lifetime of the guard.
class FakeVolumes : public IVolumes
{
public:
    QStringList MountPoints;
    QStringList RemovableMountPoints;
    QStringList NetworkMountPoints;
    QString Serial;
    // The free space of every volume; nothing makes FreeSpace fail.
    std::optional<std::int64_t> FreeBytes = std::int64_t(1) << 40;

    QString MountPointOf(const QString& path) const override;
    bool IsRemovable(const QString& path) const override;
    bool IsNetwork(const QString& path) const override;
    QString SerialOf(const QString&) const override { return Serial; }
    // MountPoints, the removable ones first.
    std::vector<TVolume> WritableVolumes() const override;
    std::optional<std::int64_t> FreeSpace(const QString&) const override { return FreeBytes; }
};

// Installs a FakeVolumes and puts the previous volumes back when it goes.
class VolumesGuard
{
public:
    VolumesGuard();
    FakeVolumes& Fake() { return *m_fake; }

private:
    explicit VolumesGuard(std::unique_ptr<FakeVolumes> fake);

    FakeVolumes* m_fake;
    TScopedInstall<IVolumes> m_install;
};

} // namespace sv::test
