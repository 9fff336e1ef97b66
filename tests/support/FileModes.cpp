/*
 * Reads and changes permission bits of test files and swaps the process's umask for a while.
 */
#include "tests/support/FileModes.h"

#include <QFile>

#include <stdexcept>
#include <sys/stat.h>

namespace sv::test {

UmaskGuard::UmaskGuard(mode_t mask) : m_previous(::umask(mask)) {}

UmaskGuard::~UmaskGuard()
{
    ::umask(m_previous);
}

unsigned ModeOf(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0xFFFF;
    // Keeps the set-user-ID, set-group-ID and sticky bits too; 0xFFFF lies outside this mask, so
    // it can't be mistaken for a mode.
    return status.st_mode & 07777;
}

void SetMode(const QString& path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        throw std::runtime_error("cannot change the permission bits of a test file");
}

} // namespace sv::test
