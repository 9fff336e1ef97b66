#include "globals/SystemErrorTexts.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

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
                                           ErrorTextCase{4711, "System error code 4711."}));

} // namespace
} // namespace sv
