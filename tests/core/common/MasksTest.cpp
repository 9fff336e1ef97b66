/*
 * Checks the matching of a text against a mask with *, ? and bracketed sets, regardless of case.
 * The mask must cover the text from end to end, so an empty mask fits the empty text but not "a".
 */
#include "core/common/Masks.h"

#include <QString>

#include <gtest/gtest.h>

namespace sv {
namespace {

struct MaskCase
{
    const char* Text;
    const char* Mask;
    bool Matches;
};

class Masks : public ::testing::TestWithParam<MaskCase>
{};

TEST_P(Masks, MatchLikeFileNamesIgnoringCase)
{
    EXPECT_EQ(MatchesMask(QString::fromUtf8(GetParam().Text), QString::fromUtf8(GetParam().Mask)), GetParam().Matches);
}

// For "abcabd" and "*abd" the star has to try again after the first "ab" is followed by c.
// "*a*a*a*a*a" asks for five letters a where "aaaa" has four. A "[" that is not closed stands for
// itself.
INSTANTIATE_TEST_SUITE_P(Cases, Masks,
                         ::testing::Values(MaskCase{"https://web.shop.test/a", "*.shop.test/*", true},
                                           MaskCase{"ABC", "abc", true}, MaskCase{"abc", "a?c", true},
                                           MaskCase{"ac", "a?c", false}, MaskCase{"", "*", true},
                                           MaskCase{"", "", true}, MaskCase{"a", "", false},
                                           MaskCase{"abc", "*c*", true}, MaskCase{"abcabd", "*abd", true},
                                           MaskCase{"b1", "[a-c]1", true}, MaskCase{"d1", "[a-c]1", false},
                                           MaskCase{"d1", "[!a-c]1", true}, MaskCase{"x", "[xyz]", true},
                                           MaskCase{"[", "[", true}, MaskCase{"aaaa", "*a*a*a*a*a", false}));

} // namespace
} // namespace sv
