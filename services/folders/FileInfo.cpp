/*
 * Answers questions about files by name: size, times, whether a backup copy is out of date and
 * whether a file is read-only. The size and time stamp lookups go through FirstMatch and accept
 * wildcards, while the others take the name literally. Failures come back as 0, an empty optional
 * or a plain bool.
 */
#include "services/folders/FileInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace sv {
namespace {

std::optional<QFileInfo> FirstMatch(const QString& fileName, QDir::Filters kinds)
{
    const QFileInfo named(fileName);
    const QString pattern = named.fileName();
    if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?'))) {
        // Without QDir::Dirs in kinds a folder counts as no match, as in the wildcard search
        // below.
        if (!named.exists() || ((kinds & QDir::Dirs) == 0 && named.isDir()))
            return std::nullopt;
        return named;
    }
    // Sorted by name, so "first" does not depend on the order in which the file system lists its
    // entries.
    const QFileInfoList matches =
        named.dir().entryInfoList({pattern}, kinds | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (matches.isEmpty())
        return std::nullopt;
    return matches.first();
}

} // namespace

std::int64_t GetFileSizeByName(const QString& fileName)
{
    const auto match = FirstMatch(fileName, QDir::Files);
    return match ? match->size() : 0;
}

TDateTime GetFileTimeStamp(const QString& fileName)
{
    const auto match = FirstMatch(fileName, QDir::Files | QDir::Dirs);
    return match ? FromQDateTime(match->lastModified()) : 0;
}

std::optional<std::int32_t> GetFileDateByName(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile() || !info.isReadable())
        return std::nullopt;
    const QDateTime modified = info.lastModified();
    const QDate date = modified.date();
    const QTime time = modified.time();
    if (date.year() < 1980 || date.year() > 2107)
        return std::nullopt;
    // Seven bits hold the year, hence 1980 to 2107. 14:30:20 gives 14 << 11 | 30 << 5 | 10 in the
    // lower half; seconds are halved, so an odd one is lost.
    const std::uint32_t packed = std::uint32_t(date.year() - 1980) << 25 | std::uint32_t(date.month()) << 21 |
                                 std::uint32_t(date.day()) << 16 | std::uint32_t(time.hour()) << 11 |
                                 std::uint32_t(time.minute()) << 5 | std::uint32_t(time.second() / 2);
    return std::int32_t(packed);
}

bool BackupCopyIsStale(const QString& databaseFile, const QString& newestCopy)
{
    const auto database = GetFileDateByName(databaseFile);
    const auto copy = GetFileDateByName(newestCopy);
    if (!copy)
        return database.has_value();
    if (!database)
        return true;
    // One unit is two seconds: within a minute, 20 seconds apart gives 10 and still matches, 22
    // gives 11. The 64-bit difference cannot overflow, though dates from 2044 on are negative as
    // packed.
    return std::abs(std::int64_t(*database) - std::int64_t(*copy)) > 10;
}

bool IsReadOnlyFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    // A missing file has no permission bits and would pass for read-only below.
    if (!info.exists())
        return false;
    constexpr QFileDevice::Permissions kWriteBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if ((info.permissions() & kWriteBits) == 0)
        return true;
    return ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0;
}

} // namespace sv
