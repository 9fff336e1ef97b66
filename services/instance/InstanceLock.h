#pragma once

#include <QLockFile>
#include <QString>

namespace sv {

// The single-instance lock of one user and session, held from creation to destruction. A lock left by a
// process that no longer runs is taken over.
class TInstanceLock
{
public:
    enum class TResult { Acquired, HeldByOther, Failed };

    explicit TInstanceLock(const QString& fileName);
    TResult TryAcquire();

private:
    QLockFile m_lock;
};

// Whether the main program of this user and session runs, for the file-tools program. It only reads the
// lock: taking it, even for an instant, could turn a main program that starts meanwhile into a second start.
bool IsInstanceRunning();

} // namespace sv
