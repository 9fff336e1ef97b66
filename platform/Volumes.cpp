/*
 * Answers questions about the mounted file system a path lies on, using Qt's storage information,
 * /proc/self/mountinfo, /sys and /dev/disk/by-uuid. Callers go through Volumes(), which hands out
 * whatever implementation the slot holds, and SetVolumes() exchanges it. The path queries first
 * climb to an existing folder, so a path that is yet to be created gets an answer too. The rules
 * for removable devices, system mount points and network types are free functions that work on
 * their arguments, so they can also be run on another sysfs tree or on a given mount table text.
 */
#include "platform/Volumes.h"

#include "platform/Slot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace sv {
namespace {

// A path that does not exist yet lies on the volume of its nearest existing folder.
QString NearestExisting(const QString& path)
{
    // The path is made absolute first, an empty one meaning the current folder, so that the climb
    // ends at "/" at the latest.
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
    // An attribute file holding "1" and a newline gives "1"; a file that cannot be opened gives an
    // empty string, which matches no expected value.
    return QString::fromLatin1(file.readLine(64)).trimmed();
}

QString DeviceNameOf(const QStorageInfo& storage)
{
    const QString device = QString::fromLocal8Bit(storage.device());
    if (!device.startsWith(QStringLiteral("/dev/")))
        return {};
    // Resolving links turns a name such as /dev/mapper/x into the kernel's own, such as dm-0,
    // which is what /sys uses. A device that does not exist gives an empty name.
    return QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
}

// The mount table names mount points with space, tab, newline and backslash as octal escapes ("\040").
QString UnescapeMountField(const QByteArray& field)
{
    QByteArray plain;
    plain.reserve(field.size());
    const auto isOctal = [&](qsizetype at) { return field[at] >= '0' && field[at] <= '7'; };
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is kept as it is. For "\040" the digits
        // give 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            plain += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            plain += field[i];
        }
    }
    return QString::fromLocal8Bit(plain);
}

bool HoldsPath(const QString& mountPoint, const QString& path)
{
    // The added '/' keeps /mnt/data from holding /mnt/database. The root needs its own test, since
    // "/" plus '/' would be a prefix of no clean path.
    return mountPoint == QStringLiteral("/") || path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

// The kernel's table is a few kilobytes; a bound keeps a strange one from costing much.
constexpr qint64 kMountInfoLimit = 4 * 1024 * 1024;

QByteArray ReadMountInfo()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMountInfoLimit);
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

    bool IsNetwork(const QString& path) const override
    {
        // Symbolic links are followed first because the mount table is matched by path text: a
        // link in the home folder that points into a share must be judged by its target.
        const QString existing = QFileInfo(NearestExisting(path)).canonicalFilePath();
        return !existing.isEmpty() && LiesOnNetworkFileSystem(existing, ReadMountInfo());
    }

    QString SerialOf(const QString& path) const override
    {
        const QString name = DeviceNameOf(QStorageInfo(NearestExisting(path)));
        if (name.isEmpty())
            return {};
        const QDir byUuid(QStringLiteral("/dev/disk/by-uuid"));
        // The entries are links to device nodes, not to regular files, so QDir::System is needed
        // to have them listed.
        for (const QFileInfo& link : byUuid.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            // Both sides are kernel device names by now. The link's own name is the identifier:
            // "1a2b-3c4d" is returned as "1A2B3C4D".
            if (QFileInfo(link.canonicalFilePath()).fileName() == name)
                return link.fileName().remove(QLatin1Char('-')).toUpper();
        }
        return {};
    }

    std::vector<TVolume> WritableVolumes() const override
    {
        std::vector<TVolume> volumes;
        for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
            if (!storage.isValid() || !storage.isReady() || storage.isReadOnly() || !IsRealFileSystem(storage))
                continue;
            const QString root = QDir::cleanPath(storage.rootPath());
            const QString name = storage.name().isEmpty() ? root : storage.name() + QStringLiteral(" (") + root + ')';
            volumes.push_back({root, name, IsRemovable(root)});
        }
        // The stable form keeps the order of mountedVolumes() within the removable and the other
        // volumes.
        std::stable_partition(volumes.begin(), volumes.end(), [](const TVolume& volume) { return volume.Removable; });
        return volumes;
    }

    std::optional<std::int64_t> FreeSpace(const QString& path) const override
    {
        QStorageInfo storage(NearestExisting(path));
        // Without this check an invalid volume would report -1 bytes as if it were a size.
        if (!storage.isValid() || !storage.isReady())
            return std::nullopt;
        return storage.bytesAvailable();
    }

private:
    // Block devices and network shares; the kernel's own file systems (proc, sysfs, tmpfs, …) and
    // read-only images (squashfs of snaps) are not places to install to.
    static bool IsRealFileSystem(const QStorageInfo& storage)
    {
        const QByteArray type = storage.fileSystemType();
        // Tested before the device, because images are mounted from /dev/ as well and would pass
        // the test below.
        if (type == "squashfs" || type == "iso9660" || type == "udf")
            return false;
        return storage.device().startsWith("/dev/") ||
               IsNetworkFileSystem(QString::fromLatin1(type), QString::fromLocal8Bit(storage.device()));
    }
};

TSlot<IVolumes>& InstalledVolumes()
{
    // Made on the first call. The slot is eager by default, so the system implementation exists as
    // soon as the slot does.
    static TSlot<IVolumes> volumes{std::in_place_type<TSystemVolumes>};
    return volumes;
}

} // namespace

const IVolumes& Volumes()
{
    // The reference lasts only as long as the installed object. SetVolumes() passes the old object
    // to its caller, and it dies when that result is dropped, so do not keep the reference across
    // a replacement.
    return InstalledVolumes().Get();
}

std::unique_ptr<IVolumes> SetVolumes(std::unique_ptr<IVolumes> volumes)
{
    return InstalledVolumes().Set(std::move(volumes));
}

bool IsRemovableBlockDevice(const QString& deviceName, const QString& sysRoot)
{
    // The name becomes part of paths below sysRoot, and a '/' or a leading '.' could make them
    // point to another folder.
    if (deviceName.isEmpty() || deviceName.contains(QLatin1Char('/')) || deviceName.startsWith(QLatin1Char('.')))
        return false;
    const QString entry = sysRoot + QStringLiteral("/class/block/") + deviceName;
    QString disk = deviceName;
    // Only partitions have this file. The entry for sdb1 resolves to a path ending in
    // block/sdb/sdb1, so the parent folder's name, sdb, is the disk.
    if (QFileInfo::exists(entry + QStringLiteral("/partition")))
        disk = QFileInfo(QFileInfo(entry).canonicalFilePath()).dir().dirName();
    const QString diskEntry = sysRoot + QStringLiteral("/block/") + disk;
    if (ReadFirstLine(diskEntry + QStringLiteral("/removable")) == QStringLiteral("1"))
        return true;
    // The device's place in the kernel's tree names the buses above it: ".../usb2/2-1/2-1:1.0/.../block/sdb".
    const QStringList parts = QFileInfo(diskEntry).canonicalFilePath().split(QLatin1Char('/'));
    // "usb2" passes because a positive number follows the prefix; "usb" is too short, and
    // "usbmisc" converts to 0. A disk missing from the tree resolves to an empty path and so
    // counts as fixed.
    return std::any_of(parts.begin(), parts.end(), [](const QString& part) {
        return part.size() > 3 && part.startsWith(QStringLiteral("usb")) && part.mid(3).toInt() > 0;
    });
}

bool IsSystemMountPoint(const QString& mountPoint)
{
    const QString clean = QDir::cleanPath(mountPoint);
    // The system's folders, and whether what is mounted inside one belongs to the system too.
    static const std::pair<QString, bool> kSystemFolders[] = {
        {QStringLiteral("/"), false},     {QStringLiteral("/boot"), true}, {QStringLiteral("/efi"), true},
        {QStringLiteral("/usr"), true},   {QStringLiteral("/var"), true},  {QStringLiteral("/etc"), true},
        {QStringLiteral("/opt"), false},  {QStringLiteral("/srv"), false}, {QStringLiteral("/home"), false},
        {QStringLiteral("/root"), false}, {QStringLiteral("/tmp"), false}, {QStringLiteral("/proc"), true},
        {QStringLiteral("/sys"), true},   {QStringLiteral("/dev"), true},  {QStringLiteral("/run"), true},
        {QStringLiteral("/snap"), true},  {QStringLiteral("/nix"), false}};
    // Must come before the table, where /run claims everything inside it. The folder /run/media
    // itself, with nothing after it, still counts as the system's.
    if (clean.startsWith(QStringLiteral("/run/media/")))
        return false;
    // With the flag false only the folder itself matches: /home is a system mount point,
    // /home/data is not. With it true, /usr/local matches through /usr.
    return std::any_of(std::begin(kSystemFolders), std::end(kSystemFolders), [&](const auto& folder) {
        return clean == folder.first || (folder.second && clean.startsWith(folder.first + QLatin1Char('/')));
    });
}

std::vector<TVolume> RemovableMediaVolumes(const std::vector<TVolume>& volumes)
{
    static const QStringList kMediaFolders = {QStringLiteral("/media"), QStringLiteral("/run/media"),
                                              QStringLiteral("/mnt")};
    std::vector<TVolume> media;
    for (const TVolume& volume : volumes) {
        const QString clean = QDir::cleanPath(volume.MountPoint);
        const bool mediaFolder = std::any_of(kMediaFolders.begin(), kMediaFolders.end(), [&](const QString& folder) {
            return clean == folder || clean.startsWith(folder + QLatin1Char('/'));
        });
        // The system test overrules the other two, so the root of a system running from a USB
        // stick is left out although its volume is removable.
        if ((volume.Removable || mediaFolder) && !IsSystemMountPoint(clean))
            media.push_back(volume);
    }
    return media;
}

bool IsNetworkFileSystem(const QString& type, const QString& source)
{
    static constexpr std::array<const char*, 15> kNetworkTypes = {
        "nfs", "nfs4",      "cifs",  "smb3",       "smbfs", "ncpfs",      "afs",           "ceph",
        "9p",  "glusterfs", "sshfs", "fuse.sshfs", "davfs", "fuse.davfs", "fuse.glusterfs"};
    const QByteArray name = type.toLatin1();
    if (std::any_of(kNetworkTypes.begin(), kNetworkTypes.end(), [&](const char* known) { return name == known; }))
        return true;
    // The WebDAV file system mounts itself as plain "fuse" from the share's address.
    return type.startsWith(QStringLiteral("fuse")) &&
           (source.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
            source.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive));
}

bool LiesOnNetworkFileSystem(const QString& path, const QByteArray& mountInfo)
{
    const QString clean = QDir::cleanPath(path);
    // Length of the best mount point so far; -1 lets the first match win, even "/". If no line
    // matches, the answer stays false.
    qsizetype deepest = -1;
    bool network = false;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        // Six fixed fields, the "-", the type and the source make nine. This also keeps begin() +
        // 6 within the list and drops the empty piece after the last newline.
        if (fields.size() < 9)
            continue;
        const auto separator = std::find(fields.begin() + 6, fields.end(), QByteArrayLiteral("-"));
        // Optional fields can push the "-" further back, so the type and source must be seen to
        // follow it. A missing "-" gives a distance of 0.
        if (fields.end() - separator < 3)
            continue;
        const QString mountPoint = QDir::cleanPath(UnescapeMountField(fields[4]));
        // Mount points that hold the same path and have equal length are the same one, so letting
        // equal lengths through makes the later line win.
        if (!mountPoint.startsWith(QLatin1Char('/')) || !HoldsPath(mountPoint, clean) || mountPoint.size() < deepest)
            continue;
        deepest = mountPoint.size();
        // Assigned, not accumulated: for /mnt/nas/disk/a, a local disk on /mnt/nas/disk overrides
        // the share on /mnt/nas.
        network = IsNetworkFileSystem(QString::fromLatin1(separator[1]), UnescapeMountField(separator[2]));
    }
    return network;
}

} // namespace sv
