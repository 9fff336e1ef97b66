#pragma once

#include "core/common/FileLocation.h"

#include <QString>

namespace sv {

// True when the text contains, in any case, one of the file-server schemes.
bool IsInternetURL(const QString& text);

// The storage kind a database address names; flUSB is never given.
TFileLocation URLToFileLocation(const QString& address);

// The folders that hold the working copies of remote databases, set at start-up.
struct TWorkingFolders
{
    QString Network;
    QString Internet;
    QString Dropbox;
    QString GoogleDrive;
    QString OneDrive;
    QString Box;
    QString HiDrive;

    // The usual subfolders "Network", "Internet", "Dropbox", … of the databases folder.
    static TWorkingFolders Under(const QString& databasesFolder);
};

extern TWorkingFolders WorkingFolders;

// The local file that stands for a database while it is open: for an address of a known storage kind, the
// kind's working folder joined with the address's last segment (made safe as a file name); otherwise the
// address itself; the folder or the address is passed through ResolveProgramPath.
// Raises EArgumentException when the last segment could leave the working folder ("", ".", "..", '\', NUL).
QString GetLocalWorkingCopyPath(const QString& address);

// The local working copy of a remote database known by its bare name (an enterprise server's database
// list): the location's working folder joined with the name made safe as a file name. Raises
// EArgumentException "Invalid file name in address: …" for "", ".", "..", a name holding '/', '\' or NUL,
// and for any name whose path would not lie inside that folder.
QString GetLocalWorkingCopyPathOfName(TFileLocation location, const QString& name);

} // namespace sv
