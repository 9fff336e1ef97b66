#include "services/urls/WebAddress.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct DomainCase
{
    const char* Address;
    const char* BaseDomain;
};

class BaseDomains : public ::testing::TestWithParam<DomainCase>
{};

TEST_P(BaseDomains, ReduceTheAddressToSchemeAndRegistrableDomain)
{
    EXPECT_EQ(ExtractBaseDomain(QString::fromUtf8(GetParam().Address)), QString::fromUtf8(GetParam().BaseDomain));
}

INSTANTIATE_TEST_SUITE_P(Addresses, BaseDomains,
                         ::testing::Values(DomainCase{"shop.example.co.uk/path", "https://example.co.uk"},
                                           DomainCase{"ftp://a.b.example.com:8080/x", "ftp://example.com"},
                                           DomainCase{"localhost", "https://localhost"},
                                           DomainCase{"https://user@mail.example.com/inbox", "https://example.com"},
                                           DomainCase{"https://user:secret@mail.example.com/", "https://user"},
                                           DomainCase{"10.1.2.3", "https://2.3"},
                                           DomainCase{"  http://Login.Example.COM/a ", "http://Example.COM"},
                                           DomainCase{"example.co.uk", "https://example.co.uk"},
                                           DomainCase{"co.uk", "https://co.uk"},
                                           DomainCase{"a.b.shop.com.au", "https://shop.com.au"},
                                           DomainCase{"x.or.jp", "https://x.or.jp"}, DomainCase{"", ""},
                                           DomainCase{"   ", ""}));

TEST(SiteHosts, DropTheSchemeAndMakeAMask)
{
    EXPECT_EQ(ExtractSiteHost(QStringLiteral("https://login.example.com/a")), QStringLiteral("example.com"));
    EXPECT_EQ(URLToSiteMask(QStringLiteral("https://login.example.com/a")), QStringLiteral("*example.com*"));
}

TEST(StripURLQuery, CutsAtTheFirstOfTheFourMarks)
{
    EXPECT_EQ(StripURLQuery(QStringLiteral("https://x/a;b?c#d")), QStringLiteral("https://x/a"));
    EXPECT_EQ(StripURLQuery(QStringLiteral("https://x/a&b")), QStringLiteral("https://x/a"));
    EXPECT_EQ(StripURLQuery(QStringLiteral("https://x/plain")), QStringLiteral("https://x/plain"));
}

TEST(UrlSchemes, HttpsAndWebOrFileAreRecognised)
{
    EXPECT_TRUE(IsHttpsURL(QStringLiteral("  HTTPS://x")));
    EXPECT_FALSE(IsHttpsURL(QStringLiteral("http://x")));
    EXPECT_TRUE(IsWebOrFileURL(QStringLiteral("http://x/a")));
    EXPECT_TRUE(IsWebOrFileURL(QStringLiteral("file:///tmp/a")));
    EXPECT_FALSE(IsWebOrFileURL(QStringLiteral("ftp://x/a")));
    EXPECT_FALSE(IsWebOrFileURL(QStringLiteral("https://") + QString(300, QLatin1Char('a')) + QStringLiteral(".com/")));
}

TEST(CanonicalizeURL, BrowserModeLeavesQueryAndFragmentAlone)
{
    EXPECT_EQ(CanonicalizeURL(QStringLiteral("HTTP://Example.COM/a/../b c?x=1 2#f g"), kCanonicalizeBrowserMode),
              QStringLiteral("http://example.com/b%20c?x=1 2#f g"));
    EXPECT_EQ(CanonicalizeURL(QStringLiteral("http://example.com/b c?x=1 2"), 0),
              QStringLiteral("http://example.com/b%20c?x=1%202"));
}

TEST(CanonicalizeURL, TooLongAFormLeavesTheAddressUnchanged)
{
    const QString address = QStringLiteral("http://example.com/") + QString(1020, QLatin1Char(' '));
    EXPECT_EQ(CanonicalizeURL(address, 0), address);
}

} // namespace
} // namespace sv
