/*
 * Classifies a database address by the scheme it contains and derives the local path of its
 * working copy. GetLocalWorkingCopyPath takes the last segment of an address and hands it to
 * GetLocalWorkingCopyPathOfName, which joins it to the folder for that storage kind and refuses
 * names that would lead elsewhere. The folders come from WorkingFolders, which must be set before
 * remote addresses are resolved.
 */
#include "services/urls/DatabaseAddress.h"

#include "core/common/Exceptions.h"
#include "services/folders/Paths.h"
#include "services/texts/TextRoutines.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <utility>

namespace sv {

TWorkingFolders WorkingFolders;

namespace {

bool ContainsAnyCase(const QString& text, const char* part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

// Tested in this order, each anywhere in the text: "Dropbox://" also holds "box://".
constexpr std::array<std::pair<const char*, TFileLocation>, 7> kSchemes = {{
    {"vlts://", flDIZServer},
    {"sv-server://", flDIZServer},
    {"Dropbox://", flDropbox},
    {"GDrive://", flGoogleDrive},
    {"OneDrive://", flOneDrive},
    {"Box://", flBoxNet},
    {"HiDrive://", flHiDrive},
}};

// Null means the location has no working folder; callers treat such an address as local or refuse
// it.
const QString* WorkingFolderOf(TFileLocation location)
{
    switch (location) {
    case flDIZServer:
        return &WorkingFolders.Network;
    case flInternet:
        return &WorkingFolders.Internet;
    case flDropbox:
        return &WorkingFolders.Dropbox;
    case flGoogleDrive:
        return &WorkingFolders.GoogleDrive;
    case flOneDrive:
        return &WorkingFolders.OneDrive;
    case flBoxNet:
        return &WorkingFolders.Box;
    case flHiDrive:
        return &WorkingFolders.HiDrive;
    default:
        return nullptr;
    }
}

[[noreturn]] void RefuseName(const QString& segment)
{
    throw EArgumentException(QStringLiteral("Invalid file name in address: \"%1\"").arg(segment));
}

// A remote name must stay a plain file name inside the working folder.
QString SafeWorkingCopyName(const QString& segment)
{
    // These names are refused rather than repaired, because they could denote the folder itself,
    // its parent or another directory.
    if (segment.isEmpty() || segment == QStringLiteral(".") || segment == QStringLiteral("..") ||
        segment.contains(QLatin1Char('\\')) || segment.contains(QLatin1Char('/')) || segment.contains(QChar(0)))
        RefuseName(segment);
    return SanitizeFileName(segment);
}

// The folder as it lies on disk, links resolved, where it exists yet.
QString CanonicalFolder(const QString& folder)
{
    // canonicalFilePath is empty for a path that does not exist, hence the fallback to a cleaned
    // absolute path.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

} // namespace

bool IsInternetURL(const QString& text)
{
    for (const char* scheme : {"http://", "https://", "ftp://", "sftp://", "dav://", "davs://"}) {
        if (ContainsAnyCase(text, scheme))
            return true;
    }
    return false;
}

TFileLocation URLToFileLocation(const QString& address)
{
    for (const auto& [scheme, location] : kSchemes) {
        if (ContainsAnyCase(address, scheme))
            return location;
    }
    return IsInternetURL(address) ? flInternet : flLocal;
}

TWorkingFolders TWorkingFolders::Under(const QString& databasesFolder)
{
    const auto sub = [&](const char* name) { return databasesFolder + QLatin1Char('/') + QLatin1String(name); };
    // Positional initialisation: the order must match the fields of TWorkingFolders. For "/data"
    // the Box field becomes "/data/Box".
    return {sub("Network"),  sub("Internet"), sub("Dropbox"), sub("GoogleDrive"),
            sub("OneDrive"), sub("Box"),      sub("HiDrive")};
}

QString GetLocalWorkingCopyPath(const QString& address)
{
    QString path = address;
    if (address.contains(QStringLiteral("://")))
        path = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1).left(260);
    // Only the folder is expanded and resolved: a remote name such as "%HOME%" must stay a name.
    const TFileLocation location = URLToFileLocation(address);
    if (WorkingFolderOf(location) != nullptr)
        return GetLocalWorkingCopyPathOfName(location, path);
    // Also reached by an address with an unknown scheme; by then only its last segment is left.
    return ResolveProgramPath(path);
}

QString GetLocalWorkingCopyPathOfName(TFileLocation location, const QString& name)
{
    const QString* folder = WorkingFolderOf(location);
    if (folder == nullptr)
        RefuseName(name);
    const QString resolved = ResolveProgramPath(*folder);
    const QString safe = SafeWorkingCopyName(name);
    const QString path = resolved + QLatin1Char('/') + safe;
    // A name that is a link must not lead the working copy out of the folder.
    const QString inside = CanonicalFolder(resolved);
    const QFileInfo target(path);
    // isSymLink is tested as well because exists follows links and is false for a dangling one.
    // Such a link has an empty canonical path and is refused below.
    const QString where =
        target.isSymLink() || target.exists() ? target.canonicalFilePath() : inside + QLatin1Char('/') + safe;
    // Both sides have links resolved, so a working folder that is itself reached through a link
    // still matches, while a file linking to another directory does not.
    if (where.isEmpty() || QFileInfo(where).absolutePath() != inside)
        RefuseName(name);
    return path;
}

} // namespace sv
