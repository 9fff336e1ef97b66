/*
 * Tests the rules that decide what kind of volume a path or device belongs to.
 * IsRemovableBlockDevice is run against a small device tree built in a temporary folder, and
 * LiesOnNetworkFileSystem against a mount table given as text, so both are independent of the
 * machine's own disks. Volumes() is asked about the real temporary folder. RemovableMediaVolumes
 * gets a list of one volume at a time and must keep or drop it.
 */
#include "platform/Volumes.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

// A small copy of the kernel's block-device tree: a fixed disk sda with partition sda1 on the SATA bus, a
// removable stick sdb with sdb1 and a USB disk sdc with sdc1 that calls itself fixed.
class BlockDevices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the paths of sdb and sdc have a USB part. sdb also has the flag "1", while sdc has
        // "0", so for sdc the bus in its path is the only sign that it is removable.
        AddDisk("pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", "sda", "0", "sda1");
        AddDisk("pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0", "sdb", "1", "sdb1");
        AddDisk("pci0000:00/0000:00:14.0/usb2/2-3/2-3:1.0/host7/target7:0:0/7:0:0:0", "sdc", "0", "sdc1");
    }

    // Builds the real device folder under "devices" and then links to it by name. A name such as
    // "sdb1" says nothing about its disk or bus; both can be found only by following the link to
    // the device path.
    void AddDisk(const QString& bus, const QString& disk, const QByteArray& removable, const QString& partition)
    {
        const QString device = m_sys.File(QStringLiteral("devices/%1/block/%2").arg(bus, disk));
        QDir().mkpath(device + QLatin1Char('/') + partition);
        // The flag lies in the disk's folder alone. A partition has no such file, so its answer
        // has to come from the folder above it.
        m_sys.Write(QStringLiteral("devices/%1/block/%2/removable").arg(bus, disk), removable + "\n");
        m_sys.Write(QStringLiteral("devices/%1/block/%2/%3/partition").arg(bus, disk, partition), "1\n");
        // The folders for the links must exist first, because QFile::link does not create missing
        // parents.
        QDir().mkpath(m_sys.File(QStringLiteral("block")));
        QDir().mkpath(m_sys.File(QStringLiteral("class/block")));
        QFile::link(device, m_sys.File(QStringLiteral("block/") + disk));
        QFile::link(device, m_sys.File(QStringLiteral("class/block/") + disk));
        // Partitions are linked under "class/block" only, while disks also appear under "block". A
        // lookup that used "block" alone would not find "sdb1".
        QFile::link(device + QLatin1Char('/') + partition, m_sys.File(QStringLiteral("class/block/") + partition));
    }

    test::TempDir m_sys;
};

TEST_F(BlockDevices, APartitionAnswersForItsDisk)
{
    EXPECT_TRUE(IsRemovableBlockDevice(QStringLiteral("sdb1"), m_sys.Path()));
    EXPECT_TRUE(IsRemovableBlockDevice(QStringLiteral("sdb"), m_sys.Path()));
    EXPECT_FALSE(IsRemovableBlockDevice(QStringLiteral("sda1"), m_sys.Path()));
    EXPECT_FALSE(IsRemovableBlockDevice(QStringLiteral("sda"), m_sys.Path()));
}

TEST_F(BlockDevices, ADiskOnTheUsbBusIsRemovableWhateverItsFlagSays)
{
    EXPECT_TRUE(IsRemovableBlockDevice(QStringLiteral("sdc1"), m_sys.Path()));
    EXPECT_TRUE(IsRemovableBlockDevice(QStringLiteral("sdc"), m_sys.Path()));
}

TEST_F(BlockDevices, UnknownOrCraftedNamesAreNotRemovable)
{
    EXPECT_FALSE(IsRemovableBlockDevice(QStringLiteral("sdz"), m_sys.Path()));
    // Joined to either folder of links, this name would lead back to sdb, which is removable. The
    // false result therefore shows that the name itself is refused.
    EXPECT_FALSE(IsRemovableBlockDevice(QStringLiteral("../block/sdb"), m_sys.Path()));
    EXPECT_FALSE(IsRemovableBlockDevice(QString(), m_sys.Path()));
}

// A mount table as the kernel writes it: a local root and home, shares of every kind, a share mounted over
// a local folder, a local disk mounted inside a share, a mount point with a blank, and a line cut short.
const QByteArray kMountInfo = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                              "23 22 8:3 / /home rw,relatime shared:2 - ext4 /dev/sda3 rw\n"
                              "30 22 0:40 / /mnt/nfs rw,relatime shared:9 - nfs4 server:/export rw,vers=4.2\n"
                              "31 22 0:41 / /mnt/old rw,relatime - nfs server:/old rw\n"
                              "32 22 0:42 / /mnt/win rw,relatime - cifs //server/share rw\n"
                              "33 22 0:43 / /mnt/smb3 rw,relatime - smb3 //server/share rw\n"
                              "34 23 0:44 / /home/user/ssh rw,nosuid,nodev - fuse.sshfs user@host:/ rw\n"
                              "35 23 0:45 / /home/user/dav rw,nosuid,nodev - fuse https://dav.example/remote rw\n"
                              "36 22 0:46 / /mnt/dav2 rw - davfs https://dav.example/other rw\n"
                              "37 23 0:47 / /home/user/local rw - ext4 /dev/sdb1 rw\n"
                              "38 37 0:48 / /home/user/local rw - cifs //server/over rw\n"
                              "39 30 8:17 / /mnt/nfs/disk rw - ext4 /dev/sdc1 rw\n"
                              "40 22 0:49 / /mnt/my\\040share rw - cifs //server/blank rw\n"
                              "41 22 0:50 / /mnt/cut rw - \n"
                              "42 23 0:51 / /home/user/fuse rw - fuse.portal portal rw\n";

// A path and whether it is expected to lie on a network file system according to kMountInfo.
struct TNetworkCase
{
    const char* Path;
    bool Network;
};

class MountTable : public ::testing::TestWithParam<TNetworkCase>
{};

// For "/mnt/nfs/disk/k.svk" the mounts "/", "/mnt/nfs" and "/mnt/nfs/disk" all hold the path; the
// last is the deepest and is ext4, so the answer is false. "/home/user/local" is listed twice,
// first as ext4 and then as cifs; the later mount covers the earlier one, so the answer is true.
TEST_P(MountTable, TheDeepestMountHoldingThePathDecides)
{
    EXPECT_EQ(LiesOnNetworkFileSystem(QString::fromUtf8(GetParam().Path), kMountInfo), GetParam().Network)
        << GetParam().Path;
}

// "/mnt/nfsother" must not match the mount "/mnt/nfs", so prefixes count only up to a folder
// boundary. "/mnt/my share" is found only if the table's \040 is turned back into a blank. A plain
// "fuse" mount counts as a share here with its https source, while "fuse.portal" does not. The
// line for "/mnt/cut" has no file system type and must not make its path a share.
INSTANTIATE_TEST_SUITE_P(
    Paths, MountTable,
    ::testing::Values(TNetworkCase{"/home/user/keys/k.svk", false}, TNetworkCase{"/", false},
                      TNetworkCase{"/mnt/nfs/keys/k.svk", true}, TNetworkCase{"/mnt/nfs", true},
                      TNetworkCase{"/mnt/nfsother/k.svk", false}, TNetworkCase{"/mnt/old/k.svk", true},
                      TNetworkCase{"/mnt/win/k.svk", true}, TNetworkCase{"/mnt/smb3/k.svk", true},
                      TNetworkCase{"/home/user/ssh/k.svk", true}, TNetworkCase{"/home/user/dav/k.svk", true},
                      TNetworkCase{"/mnt/dav2/k.svk", true}, TNetworkCase{"/home/user/local/k.svk", true},
                      TNetworkCase{"/mnt/nfs/disk/k.svk", false}, TNetworkCase{"/mnt/my share/k.svk", true},
                      TNetworkCase{"/mnt/cut/k.svk", false}, TNetworkCase{"/home/user/fuse/k.svk", false},
                      TNetworkCase{"/mnt/nfs/../win/k.svk", true}));

TEST(MountTableText, EmptyOrGarbledTablesKnowNoShares)
{
    EXPECT_FALSE(LiesOnNetworkFileSystem(QStringLiteral("/mnt/nfs/k.svk"), QByteArray()));
    EXPECT_FALSE(LiesOnNetworkFileSystem(QStringLiteral("/mnt/nfs/k.svk"), QByteArray("- - - - - - - nfs\n\n \\")));
    // The mount point lacks its leading slash, so it cannot hold an absolute path even though the
    // type is nfs4's older form, nfs.
    EXPECT_FALSE(LiesOnNetworkFileSystem(QStringLiteral("/mnt/nfs/k.svk"),
                                         QByteArray("30 22 0:40 / mnt/nfs rw - nfs s:/ rw\n")));
}

TEST(SystemVolumes, AFolderThatDoesNotExistYetLiesOnItsParentsVolume)
{
    test::TempDir dir;
    // Three levels of the second path are missing, yet the answer must be the same as for the
    // existing folder. This lets a caller ask about a target before creating it.
    const QString mount = Volumes().MountPointOf(dir.Path());
    EXPECT_EQ(Volumes().MountPointOf(dir.File(QStringLiteral("not/yet/here"))), mount);
    // The test machine's temporary folder is no share.
    EXPECT_FALSE(Volumes().IsNetwork(dir.File(QStringLiteral("not/yet/here"))));
}

// One mounted volume, given by its mount point and its removable flag, and whether it should be
// offered.
struct MediaCase
{
    const char* mountPoint;
    bool removable;
    bool offered;
};

class RemovableMedia : public ::testing::TestWithParam<MediaCase>
{};

// The system's own mounts are never offered, even on a removable disk (a system started from a stick).
TEST_P(RemovableMedia, OffersRemovableAndMediaMountsButNoSystemMount)
{
    const MediaCase& c = GetParam();
    const std::vector<TVolume> offered =
        RemovableMediaVolumes({{QString::fromLatin1(c.mountPoint), QStringLiteral("volume"), c.removable}});
    // One volume goes in, so the result holds either that volume or nothing.
    EXPECT_EQ(offered.size(), c.offered ? 1u : 0u);
}

// The flag alone is enough for "/srv/usb", and the place alone is enough for "/media/u/STICK",
// "/run/media/u/CARD" and "/mnt/backup". "/data" has neither. "/mediaplayer" only begins with the
// same letters as "/media" and is no media folder. "/mnt/../boot" has to be resolved to "/boot"
// before it is judged, or it would pass as a mount below "/mnt".
INSTANTIATE_TEST_SUITE_P(
    MountPoints, RemovableMedia,
    ::testing::Values(MediaCase{"/", false, false}, MediaCase{"/", true, false}, MediaCase{"/boot/efi", false, false},
                      MediaCase{"/boot/efi", true, false}, MediaCase{"/home", false, false},
                      MediaCase{"/home", true, false}, MediaCase{"/var/lib/docker", true, false},
                      MediaCase{"/run/user/1000/doc", true, false}, MediaCase{"/data", false, false},
                      MediaCase{"/media/u/STICK", true, true}, MediaCase{"/media/u/STICK", false, true},
                      MediaCase{"/run/media/u/CARD", false, true}, MediaCase{"/mnt/backup", false, true},
                      MediaCase{"/mnt", false, true}, MediaCase{"/srv/usb", true, true},
                      MediaCase{"/mediaplayer", false, false}, MediaCase{"/mnt/../boot", true, false}));

} // namespace
} // namespace sv
