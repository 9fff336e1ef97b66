#pragma once

#include "core/common/DateTimes.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace sv {

// Size in bytes of the first file (not folder) that matches the name, which may carry the wildcards '*'
// and '?' in its last part; 0 when nothing matches.
std::int64_t GetFileSizeByName(const QString& fileName);

// Last-write time of the first entry (files and folders) that matches the name; 0 when nothing matches.
TDateTime GetFileTimeStamp(const QString& fileName);

// The file's last-write time in the packed DOS date-time form; nothing when the file cannot be read or its
// time cannot be packed (before 1980 or after 2107).
std::optional<std::int32_t> GetFileDateByName(const QString& fileName);

// Whether the newest backup copy no longer matches the database file: the packed dates differ by more than
// 10, or the copy's date cannot be read (a missing copy is due) while the database's can.
bool BackupCopyIsStale(const QString& databaseFile, const QString& newestCopy);

// A file without any write permission bit counts as read-only like a file with the read-only attribute,
// also for root, who may write it anyway; so does a file this process cannot open for writing (another
// owner, a read-only mount). False for a file that does not exist.
bool IsReadOnlyFile(const QString& fileName);

} // namespace sv
