/*
 * Turns error numbers into texts for the user. A failed write goes from the file object to its
 * errno, from there to one of the table's codes where one fits, and then to the table's fixed
 * wording.
 */
#include "services/globals/SystemErrorTexts.h"

#include "core/common/SafeFile.h"

#include <QFileDevice>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace sv {

namespace {
// The size must match the entries: one too many does not compile, one too few leaves a last pair
// with code 0 and a null text.
constexpr std::array<std::pair<int, const char*>, 14> kTexts{{
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_NO_ASSOCIATION, "No application is associated with the specified file for this operation."},
    {ERROR_CANCELLED, "The operation was canceled by the user."},
    {ERROR_REQUEST_ABORTED, "The request was aborted."},
    {RPC_S_UNSUPPORTED_AUTHN_LEVEL, "The requested authentication level is not supported."},
}};
} // namespace

QString SysErrorMessage(int code)
{
    // Code 5 gives "Access is denied."; a code without an entry, such as 6, falls through to
    // "System error code 6."
    for (const auto& [known, text] : kTexts)
        if (known == code)
            return QString::fromLatin1(text);
    return QStringLiteral("System error code %1.").arg(code);
}

QString SystemErrorReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return SysErrorMessage(ERROR_DISK_FULL);
    case EACCES:
    case EPERM:
        return SysErrorMessage(ERROR_ACCESS_DENIED);
    case EROFS:
        return SysErrorMessage(ERROR_WRITE_PROTECT);
    default:
        // strerror answers in the encoding of the locale, unlike the plain ASCII texts of the
        // table.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString WriteFailureReason(const QFileDevice& file)
{
    if (file.error() == QFileDevice::NoError)
        return {};
    // An errno of 0 means that none is known; Qt's own error text is then used.
    if (const int error = WriteFailureErrno(file))
        return SystemErrorReason(error);
    return file.errorString();
}

} // namespace sv
