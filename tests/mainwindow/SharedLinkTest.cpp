/*
 * Checks how a shared link is recognised, split into host, port, action and identifier, and
 * compared with the configured server. The splitting runs as a table: each `LinkCase` holds a link
 * and its expected parts, and one parameterised test parses the link and compares them. The
 * remaining tests call the recognition and the server comparison directly.
 */
#include "mainwindow/SharedLink.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct LinkCase
{
    const char* Text;
    const char* Host;
    int Port;
    const char* Action;
    const char* Identifier;
};

class SharedLinks : public ::testing::TestWithParam<LinkCase>
{};

TEST_P(SharedLinks, SplitIntoHostPortActionAndIdentifier)
{
    const LinkCase& c = GetParam();
    // 25019 is the port to fall back on, so rows expecting it have a link with no port or an
    // unreadable one.
    const TSharedLink link = ParseSharedLink(QString::fromUtf8(c.Text), 25019);
    EXPECT_EQ(link.Host, QString::fromUtf8(c.Host));
    EXPECT_EQ(link.Port, c.Port);
    EXPECT_EQ(link.Action, QString::fromUtf8(c.Action));
    EXPECT_EQ(link.Identifier, QString::fromUtf8(c.Identifier));
}

// In the fourth row 123456 is cut to 12345. The last row shows that the scheme matches in any case
// while host and action keep their spelling.
INSTANTIATE_TEST_SUITE_P(
    Grammar, SharedLinks,
    ::testing::Values(LinkCase{"sv-server://vault.example:8443/shared/open/ab12", "vault.example", 8443, "open",
                               "ab12"},
                      LinkCase{"sv-server://vault.example/shared/approve/x", "vault.example", 25019, "approve", "x"},
                      LinkCase{"sv-server://vault.example:port/shared/open/x", "vault.example", 25019, "open", "x"},
                      // Only five characters of port are read.
                      LinkCase{"sv-server://vault.example:123456/shared/open/x", "vault.example", 12345, "open", "x"},
                      LinkCase{"SV-SERVER://Vault.Example:1/shared/OPEN/x", "Vault.Example", 1, "OPEN", "x"}));

TEST(SharedLink, IsRecognisedByBothPartsInAnyCase)
{
    EXPECT_TRUE(IsSharedLink(QStringLiteral("SV-Server://h/SHARED/open/1")));
    EXPECT_FALSE(IsSharedLink(QStringLiteral("sv-server://h/db.vlte")));
    // A folder named shared is not enough without the scheme.
    EXPECT_FALSE(IsSharedLink(QStringLiteral("/home/u/shared/db.vlte")));
}

TEST(SharedLink, ConfiguredServerComparesTheHostIgnoringCaseAndThePortExactly)
{
    const TSharedLink link = ParseSharedLink(QStringLiteral("sv-server://Vault.Example:25019/shared/open/1"), 25019);
    EXPECT_TRUE(IsConfiguredServer(link, QStringLiteral("vault.example"), 25019));
    EXPECT_FALSE(IsConfiguredServer(link, QStringLiteral("vault.example"), 25020));
    EXPECT_FALSE(IsConfiguredServer(link, QStringLiteral("other.example"), 25019));
}

} // namespace
} // namespace sv
