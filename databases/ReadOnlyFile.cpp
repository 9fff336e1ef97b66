#include "databases/ReadOnlyFile.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace sv {

bool IsReadOnlyFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return false;
    constexpr QFileDevice::Permissions kWriteBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if ((info.permissions() & kWriteBits) == 0)
        return true;
    return ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0;
}

void ApplyReadOnlyFile(TCurFile& file, TPassFile& database)
{
    if (!IsReadOnlyFile(file.DisplayFileName))
        return;
    file.IsReadOnly = true;
    database.CanModify = false;
    database.CanDelete = false;
    database.CanInsert = false;
}

} // namespace sv
