#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

// A mounted volume the user can write to, as the drive lists show it.
struct TVolume
{
    QString MountPoint;
    QString DisplayName; // the volume's label, else its mount point
    bool Removable = false;
};

// What the program asks about the volume (mounted file system) a path lies on: the Linux stand-in for
// drive letters, drive types and volume serial numbers.
class IVolumes
{
public:
    virtual ~IVolumes() = default;
    // The mount point holding path (which need not exist yet), without a trailing '/' except for "/".
    virtual QString MountPointOf(const QString& path) const = 0;
    // Whether that volume sits on a removable device (a USB stick, a memory card).
    virtual bool IsRemovable(const QString& path) const = 0;
    // Whether that volume is a network share (NFS, SMB, SSH or WebDAV file systems and the like).
    virtual bool IsNetwork(const QString& path) const = 0;
    // The volume's file-system identifier as hexadecimal digits without separators; empty when unknown.
    virtual QString SerialOf(const QString& path) const = 0;
    // The mounted, writable volumes of real file systems (no pseudo or read-only ones), removable first.
    virtual std::vector<TVolume> WritableVolumes() const = 0;
    // The bytes this user may still write on the volume holding path; nothing when it cannot be read.
    virtual std::optional<std::int64_t> FreeSpace(const QString& path) const = 0;
};

// The volumes of this machine, or a replacement installed by a test.
const IVolumes& Volumes();
// Installs a replacement (nullptr: the system's own) and returns the one it replaces.
std::unique_ptr<IVolumes> SetVolumes(std::unique_ptr<IVolumes> volumes);

// Whether the block device (a name such as "sdb1" or "mmcblk0p1") is removable under sysRoot ("/sys" on a
// running system): the kernel marks it removable, or its disk hangs on the USB bus (USB disks often say
// they are fixed). A partition answers for the disk it belongs to.
bool IsRemovableBlockDevice(const QString& deviceName, const QString& sysRoot);

// Whether the mount point is one of the system's own: "/", the folders of the installed system (/boot,
// /usr, /var, /home, …) and whatever is mounted inside /boot, /efi, /usr, /var, /etc, /proc, /sys, /dev and
// /run (except /run/media).
bool IsSystemMountPoint(const QString& mountPoint);
// The volumes a portable copy of the program may go to, in the given order: removable ones and those
// mounted under /media, /run/media or /mnt, never a system mount.
std::vector<TVolume> RemovableMediaVolumes(const std::vector<TVolume>& volumes);

// Whether a file system of that type, mounted from that source, lies on another machine.
bool IsNetworkFileSystem(const QString& type, const QString& source);
// Whether the absolute path lies on a network file system according to the mount table in the form
// of /proc/self/mountinfo: the deepest mount point holding the path decides, the later of two on the
// same point (the one mounted over the other).
bool LiesOnNetworkFileSystem(const QString& path, const QByteArray& mountInfo);

} // namespace sv
