#include "core/common/Urls.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct UrlCase
{
    const char* Url;
    const char* Stripped;
    const char* Normalized;
    const char* Host;
    const char* Folder;
};

class UrlParts : public ::testing::TestWithParam<UrlCase>
{};

TEST_P(UrlParts, AreCutAtTheirStopCharacters)
{
    const UrlCase& c = GetParam();
    const QString url = QString::fromUtf8(c.Url);
    EXPECT_EQ(StripURLParameters(url), QString::fromUtf8(c.Stripped));
    EXPECT_EQ(NormalizeURL(url), QString::fromUtf8(c.Normalized));
    EXPECT_EQ(ExtractURLHost(url), QString::fromUtf8(c.Host));
    EXPECT_EQ(ExtractURLFolder(url), QString::fromUtf8(c.Folder));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlParts,
    ::testing::Values(
        UrlCase{"https://www.shop.test/login/?next=1", "https://www.shop.test/login/", "shop.test/login", "shop.test",
                "shop.test/login"},
        UrlCase{"https://shop.test//", "https://shop.test//", "shop.test/", "shop.test", "shop.test/"},
        UrlCase{"ftp://host.test:21/x", "ftp://host.test:21/x", "host.test:21/x", "host.test", "host.test:21"},
        UrlCase{"https://www.shop.test", "https://www.shop.test", "shop.test", "shop.test", "shop.test"},
        UrlCase{"a\\b\\c.html", "a\\b\\c.html", "a\\b\\c.html", "a", "a\\b"}, UrlCase{"?x", "", "", "", ""},
        UrlCase{"", "", "", "", ""},
        // Only "://www." in lower case counts as part of the scheme prefix.
        UrlCase{"HTTP://WWW.shop.test", "HTTP://WWW.shop.test", "WWW.shop.test", "WWW.shop.test", "WWW.shop.test"},
        // Characters above U+00FF never stop a scan.
        UrlCase{"https://shop.test/\u00E4\u2044b;c", "https://shop.test/\u00E4\u2044b", "shop.test/\u00E4\u2044b",
                "shop.test", "shop.test"}));

struct SameUrlCase
{
    const char* A;
    const char* B;
    bool Same;
};

class SameUrls : public ::testing::TestWithParam<SameUrlCase>
{};

TEST_P(SameUrls, CompareTheNormalizedFormsIgnoringAsciiCase)
{
    EXPECT_EQ(SameURL(QString::fromUtf8(GetParam().A), QString::fromUtf8(GetParam().B)), GetParam().Same);
}

// Parameters do not count, since "shop.test?x=1" and "shop.test#top" both come down to
// "shop.test". The last pair differs in the case of a letter outside ASCII, which is not folded.
INSTANTIATE_TEST_SUITE_P(Pairs, SameUrls,
                         ::testing::Values(SameUrlCase{"https://www.shop.test/", "SHOP.TEST", true},
                                           SameUrlCase{"http://shop.test/a", "http://shop.test/a/b", false},
                                           SameUrlCase{"shop.test?x=1", "shop.test#top", true},
                                           SameUrlCase{"https://shop.test/\u00C4", "https://shop.test/\u00E4", false}));

} // namespace
} // namespace sv
