#pragma once

#include <QString>

class QFileDevice;

namespace sv {

// The operating system's wording for the system error codes that the program shows (file not found,
// invalid data, device not ready, …). One table of fixed English texts: the numbers are another
// system's, so strerror would say something else for them.
inline constexpr int ERROR_SUCCESS = 0;
inline constexpr int ERROR_FILE_NOT_FOUND = 2;
inline constexpr int ERROR_PATH_NOT_FOUND = 3;
inline constexpr int ERROR_ACCESS_DENIED = 5;
inline constexpr int ERROR_INVALID_DATA = 13;
inline constexpr int ERROR_WRITE_PROTECT = 19;
inline constexpr int ERROR_NOT_READY = 21;
inline constexpr int ERROR_INVALID_PARAMETER = 87;
inline constexpr int ERROR_DISK_FULL = 112;
inline constexpr int ERROR_BAD_PATHNAME = 161;
inline constexpr int ERROR_NO_ASSOCIATION = 1155;
inline constexpr int ERROR_CANCELLED = 1223;
inline constexpr int ERROR_REQUEST_ABORTED = 1235;
inline constexpr int RPC_S_UNSUPPORTED_AUTHN_LEVEL = 1821;

// "System error code %d." for a code outside the table.
QString SysErrorMessage(int code);

// The reason for a failed system call by its errno: the table's text where one fits (a full disk, access
// denied, a read-only file system), else the system's own wording.
QString SystemErrorReason(int error);

// Why a write to the file failed, as SystemErrorReason words it; empty when the file reports no error.
QString WriteFailureReason(const QFileDevice& file);

} // namespace sv
