#include "platform/Volumes.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

// A small copy of the kernel's block-device tree: a removable stick sdb with partition sdb1, a fixed disk sda.
class BlockDevices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddDisk("sda", "0", "sda1");
        AddDisk("sdb", "1", "sdb1");
    }

    void AddDisk(const QString& disk, const QByteArray& removable, const QString& partition)
    {
        const QString device = m_sys.File(QStringLiteral("devices/usb/block/") + disk);
        QDir().mkpath(device + QLatin1Char('/') + partition);
        m_sys.Write(QStringLiteral("devices/usb/block/%1/removable").arg(disk), removable + "\n");
        m_sys.Write(QStringLiteral("devices/usb/block/%1/%2/partition").arg(disk, partition), "1\n");
        QDir().mkpath(m_sys.File(QStringLiteral("block")));
        QDir().mkpath(m_sys.File(QStringLiteral("class/block")));
        QFile::link(device, m_sys.File(QStringLiteral("block/") + disk));
        QFile::link(device, m_sys.File(QStringLiteral("class/block/") + disk));
        QFile::link(device + QLatin1Char('/') + partition, m_sys.File(QStringLiteral("class/block/") + partition));
    }

    test::TempDir m_sys;
};

TEST_F(BlockDevices, APartitionAnswersForItsDisk)
{
    EXPECT_TRUE(IsRemovableBlockDevice(QStringLiteral("sdb1"), m_sys.Path()));
    EXPECT_TRUE(IsRemovableBlockDevice(QStringLiteral("sdb"), m_sys.Path()));
    EXPECT_FALSE(IsRemovableBlockDevice(QStringLiteral("sda1"), m_sys.Path()));
}

TEST_F(BlockDevices, UnknownOrCraftedNamesAreNotRemovable)
{
    EXPECT_FALSE(IsRemovableBlockDevice(QStringLiteral("sdz"), m_sys.Path()));
    EXPECT_FALSE(IsRemovableBlockDevice(QStringLiteral("../block/sdb"), m_sys.Path()));
    EXPECT_FALSE(IsRemovableBlockDevice(QString(), m_sys.Path()));
}

TEST(SystemVolumes, AFolderThatDoesNotExistYetLiesOnItsParentsVolume)
{
    test::TempDir dir;
    const QString mount = Volumes().MountPointOf(dir.Path());
    EXPECT_EQ(Volumes().MountPointOf(dir.File(QStringLiteral("not/yet/here"))), mount);
}

} // namespace
} // namespace sv
