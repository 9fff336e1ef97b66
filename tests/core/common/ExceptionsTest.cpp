#include "core/common/Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sv {
namespace {

TEST(ExceptionText, OursIsItsMessageWholeEvenPastANul)
{
    const QString message = QStringLiteral("Caf\u00e9") + QChar(u'\0') + QStringLiteral("tail");
    EXPECT_EQ(ExceptionText(ESVException(message)), message);
}

TEST(ExceptionText, TheStandardLibrarysWhatIsReadAsUtf8)
{
    EXPECT_EQ(ExceptionText(std::runtime_error("Caf\xc3\xa9 \xe2\x82\xac")), QStringLiteral("Caf\u00e9 \u20ac"));
}

} // namespace
} // namespace sv
