/*
 * Decides whether a file counts as read-only, from its permission bits first and then from what
 * the system allows this process.
 */
#include "ReadOnlyFile.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace sv {

bool IsReadOnlyFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists() || info.isDir())
        return false;
    const QFileDevice::Permissions writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Must come before access(), which lets root write even without these bits.
    if ((info.permissions() & writeBits) == 0)
        return true;
    return ::access(QFile::encodeName(fileName).constData(), W_OK) != 0;
}

} // namespace sv
