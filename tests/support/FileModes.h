#pragma once

#include <QString>

#include <sys/types.h>

namespace sv::test {

// Sets the process's umask for the life of the guard and puts the previous one back.
class UmaskGuard
{
public:
    explicit UmaskGuard(mode_t mask);
    ~UmaskGuard();
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t m_previous;
};

// The permission bits of path itself (a link is not followed); 0xFFFF when it does not exist.
unsigned ModeOf(const QString& path);
// Sets the permission bits of path; throws when that fails.
void SetMode(const QString& path, mode_t mode);

} // namespace sv::test
