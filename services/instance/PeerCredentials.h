#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

namespace sv {

// Who is at the other end of a local socket, as the kernel saw it (SO_PEERCRED): for a server, the
// client that connected; for a client, the process that listened.
struct TPeerCredentials
{
    pid_t Pid = 0;
    uid_t Uid = 0;
};

std::optional<TPeerCredentials> PeerCredentialsOf(qintptr socketDescriptor);

// The executable a process runs; empty when it cannot be read (another user's process, gone).
QString ExecutableOfProcess(pid_t pid);

// True when the peer runs as our user and from our own executable.
bool IsPeerOurOwnProgram(const TPeerCredentials& peer);

} // namespace sv
