/*
 * Tests how error numbers become readable texts. SysErrorMessage takes Windows error codes,
 * SystemErrorReason takes errno values, and WriteFailureReason takes a QFile whose write has
 * failed. The two number ranges overlap with different meanings: on Linux, EACCES is 13 and reads
 * "Access is denied.", while the Windows code 13 reads "The data is invalid."
 */
#include "services/globals/SystemErrorTexts.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sv {
namespace {

// Used by both suites below; code is a Windows code in the first and an errno value in the second.
struct ErrorTextCase
{
    int code;
    const char* text;
};
class SystemErrorTexts : public ::testing::TestWithParam<ErrorTextCase>
{};

TEST_P(SystemErrorTexts, GiveTheSystemsOwnWording)
{
    EXPECT_EQ(SysErrorMessage(GetParam().code), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Codes, SystemErrorTexts,
                         ::testing::Values(ErrorTextCase{13, "The data is invalid."},
                                           ErrorTextCase{87, "The parameter is incorrect."},
                                           ErrorTextCase{21, "The device is not ready."},
                                           ErrorTextCase{19, "The media is write protected."},
                                           ErrorTextCase{5, "Access is denied."},
                                           ErrorTextCase{112, "There is not enough space on the disk."},
                                           ErrorTextCase{4711, "System error code 4711."}));

class SystemErrorReasons : public ::testing::TestWithParam<ErrorTextCase>
{};

TEST_P(SystemErrorReasons, UseTheTableWhereItHasTheCase)
{
    EXPECT_EQ(SystemErrorReason(GetParam().code), QString::fromLatin1(GetParam().text));
}

// ENOSPC and EDQUOT share one text. EIO has no entry of its own, so the C library's wording is
// used.
INSTANTIATE_TEST_SUITE_P(Errnos, SystemErrorReasons,
                         ::testing::Values(ErrorTextCase{ENOSPC, "There is not enough space on the disk."},
                                           ErrorTextCase{EDQUOT, "There is not enough space on the disk."},
                                           ErrorTextCase{EACCES, "Access is denied."},
                                           ErrorTextCase{EROFS, "The media is write protected."},
                                           ErrorTextCase{EIO, std::strerror(EIO)}));

TEST(WriteFailureReasons, AFullDeviceIsNamedAndAFileWithoutErrorHasNoReason)
{
    // Opening /dev/full works, but writing to it fails with ENOSPC, which gives a full disk
    // without filling one.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    QFile file;
    // AutoCloseHandle hands the descriptor to the QFile, so the test must not close it itself.
    ASSERT_TRUE(file.open(full, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(WriteFailureReason(file), QString());
    file.write(QByteArray(64, 'x'));
    // The 64 bytes fit into QFile's buffer, so the error shows up only when the buffer is flushed.
    EXPECT_FALSE(file.flush());
    EXPECT_EQ(WriteFailureReason(file), QStringLiteral("There is not enough space on the disk."));
}

} // namespace
} // namespace sv
