/*
 * Identifies the process at the other end of a local socket by what the kernel recorded, not by
 * anything the peer sends. The uid is compared first, then the /proc link of the peer's executable
 * with our own.
 */
#include "services/instance/PeerCredentials.h"

#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace sv {

std::optional<TPeerCredentials> PeerCredentialsOf(qintptr socketDescriptor)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    // A short result would leave fields at zero, and zero is a valid uid.
    if (socketDescriptor < 0 ||
        ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return TPeerCredentials{credentials.pid, credentials.uid};
}

namespace {

QString LinkTarget(const std::string& link)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(link, error);
    return error ? QString() : QString::fromStdString(target.string());
}

} // namespace

QString ExecutableOfProcess(pid_t pid)
{
    return LinkTarget("/proc/" + std::to_string(pid) + "/exe");
}

bool IsPeerOurOwnProgram(const TPeerCredentials& peer)
{
    if (peer.Uid != ::getuid() || peer.Pid <= 0)
        return false;
    const QString own = LinkTarget("/proc/self/exe");
    // Two unreadable links would both be empty and compare equal, hence the test of our own first.
    return !own.isEmpty() && ExecutableOfProcess(peer.Pid) == own;
}

} // namespace sv
