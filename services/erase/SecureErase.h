#pragma once

#include <QString>

#include <cstdint>

namespace sv {

// Removes a regular file so that its content cannot be read back through the file system: overwrites it up
// to the end of its last block (random bytes, or zeros when random is false), syncs, cuts it back, gives it
// a random name and deletes it. Best effort only: on SSDs and on copy-on-write or journaling file systems
// the old blocks may survive elsewhere on the device.
// Refuses, untouched, an empty name, a folder, a symbolic link, anything but a regular file and a file with
// a second hard link (the text of error 161), and a file without any write permission bit ("Access is
// denied."); every failing system call raises its reason. A failure before the rename leaves the file under
// its name, one after it under the random name.
void SecureEraseFile(const QString& fileName, bool random);

// The allocation block of the file system holding the open file; 4096 when it cannot be read.
std::int64_t GetClusterSize(int fd);

// One overwriting pass over the open file: its length rounded up to whole blocks, written from the start in
// blocks of at most 1 MiB (refilled before each), synced and cut back to the former length. Returns the
// number of bytes written (0 for an empty file).
std::int64_t OverwriteFileContent(int fd, std::int64_t clusterSize, bool random);

// A name in the same folder: 32 random upper-case hexadecimal digits and the file's extension.
QString MakeRandomFileName(const QString& fileName);

} // namespace sv
