/*
 * Checks a server endpoint and the list of endpoints: how a host is cleaned, how URLs and display
 * names are put together and searched, and how the fields are copied and published. The published
 * properties form a table of getters and setters, which the tests use both to compare two items
 * and to move one into another, so a property added to the table is compared without a change
 * here. Secrets are read in plain through their accessors, while PasswordProperty gives the
 * protected form.
 */
#include "core/model/ServerItems.h"

#include "core/crypto/StringCipher.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

// Every field away from its creation value.
void ChangeEveryServerProperty(TServerItem& item)
{
    // A field left at its creation value would look equal even if a copy forgot it, so new fields
    // need a different value here as well.
    item.ServerType = stSFTP;
    item.SetHost("files.test");
    item.Port = "2222";
    item.Path = "/db/";
    item.UserName = "alice";
    item.Passive = true;
    item.SetPassword("s3cret");
    item.SetPrivateKey("-----KEY-----");
    item.SetKeyPassword("phrase");
    item.HostFingerprint = "SHA256:abc";
    item.Authentication = 3;
    item.SSLCertFile = "/certs/client.pem";
    item.SSLCertKey = "/certs/client.key";
    // The older versions are chosen on purpose: they differ from the default, so a reader that
    // replaced them with the default would be noticed.
    item.SSLVersions = SSLVersionBit(sslvTLSv1) | SSLVersionBit(sslvTLSv1_2);
    item.ServiceID = -5;
}

void ExpectSameFields(const TServerItem& a, const TServerItem& b)
{
    for (const auto& property : TServerItem::Properties())
        EXPECT_EQ(property.Get(a), property.Get(b)) << property.Name.data();
}

TEST(ServerItem, NewEndpointAllowsOnlyCurrentTlsVersions)
{
    const TServerItem item;
    EXPECT_EQ(item.ServerType, stFTP);
    EXPECT_EQ(item.Path, "/");
    EXPECT_EQ(item.Authentication, 1);
    // 96 is 32 + 64, the bits 5 and 6 of the set; position 6 of the names is sslvTLSv1_3.
    EXPECT_EQ(item.SSLVersions, 96);
    EXPECT_EQ(item.Host(), "");
    EXPECT_EQ(item.ServiceID, 0);
}

struct HostCase
{
    const char* value;
    const char* stored;
};

class ServerHost : public ::testing::TestWithParam<HostCase>
{};

TEST_P(ServerHost, DropsEverythingUpToTheFirstSchemeSeparator)
{
    TServerItem item;
    item.SetHost(GetParam().value);
    EXPECT_EQ(item.Host(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Values, ServerHost,
                         ::testing::Values(HostCase{"sftp://host.test", "host.test"},
                                           HostCase{"host.test", "host.test"}, HostCase{"a://b://c", "b://c"},
                                           HostCase{"://", ""}, HostCase{"host:21/x", "host:21/x"}));

TEST(ServerItem, HostTakesAtMost65535CharactersAfterTheScheme)
{
    TServerItem item;
    // The scheme is removed before the length is limited, so its six characters do not count
    // towards the 65535.
    item.SetHost("ftp://" + QString(70000, u'h'));
    EXPECT_EQ(item.Host().size(), 65535);
}

struct UrlCase
{
    TServerType type;
    const char* host;
    const char* port;
    const char* path;
    const char* fileName;
    const char* url;
    const char* displayName;
};

class ServerUrls : public ::testing::TestWithParam<UrlCase>
{};

TEST_P(ServerUrls, CombineUrlAndDisplayNameCollapseDoubledSlashes)
{
    TServerItem item;
    item.ServerType = GetParam().type;
    item.SetHost(GetParam().host);
    item.Port = GetParam().port;
    item.Path = GetParam().path;
    // The file name is joined to the endpoint's URL with the port included. The display name
    // leaves out both the port and the file name.
    EXPECT_EQ(item.CombineURL(GetParam().fileName), GetParam().url);
    EXPECT_EQ(item.GetDisplayName(), GetParam().displayName);
}

// The path gets a slash in front and behind where one is missing, so "db" gives "/db/", but an
// empty path with no file adds none. Pairs of slashes after the scheme are then halved once:
// "/a//b/" becomes "/a/b/", while "////" is left with two. The slashes of "://" are not touched.
INSTANTIATE_TEST_SUITE_P(Endpoints, ServerUrls,
                         ::testing::Values(UrlCase{stFTPS, "files.test", "2121", "/db/", "a.dat",
                                                   "ftp://files.test:2121/db/a.dat", "ftp://files.test/db/"},
                                           UrlCase{stWebDAVs, "files.test", "2121", "/", "", "davs://files.test:2121/",
                                                   "davs://files.test/"},
                                           UrlCase{stFTP, "", "", "", "", "ftp://", "ftp://"},
                                           UrlCase{stFTPES, "h", "", "db", "f", "ftp://h/db/f", "ftp://h/db/"},
                                           UrlCase{stHTTP, "h", "80", "/", "f", "http://h:80/f", "http://h/"},
                                           UrlCase{stHTTPS, "h", "", "/a//b/", "f", "https://h/a/b/f",
                                                   "https://h/a/b/"},
                                           UrlCase{stSFTP, "h", "", "////", "f", "sftp://h//f", "sftp://h//"},
                                           UrlCase{stWebDAV, "h", "", "/x", "/f", "dav://h/x/f", "dav://h/x/"}));

TEST(ServerItems, FindByUrlIgnoresCaseAndNeedsTheWholeEndpointUrl)
{
    TServerItems list;
    TServerItem* other = list.Add();
    other->SetHost("other.test");
    TServerItem* files = list.Add();
    files->ServerType = stFTPS;
    files->SetHost("files.test");
    files->Port = "2121";
    files->Path = "/db/";

    EXPECT_EQ(list.FindByURL("FTP://FILES.TEST:2121/db/a.dat"), files);
    EXPECT_EQ(list.FindByURL("ftp://files.test/db/a.dat"), nullptr) << "the port is part of the endpoint's URL";
    // The display name may stand anywhere within a longer text, and it carries no port.
    EXPECT_EQ(list.FindByDisplayName("Open ftp://FILES.test/db/ now"), files);
    // A shorter text does not match, because the whole display name, "/db/" included, has to be
    // found in it.
    EXPECT_EQ(list.FindByDisplayName("ftp://files.test/"), nullptr);
}

TEST(ServerItems, FindsTheFirstMatchingEndpoint)
{
    TServerItems list;
    TServerItem* first = list.Add();
    first->SetHost("h");
    // Both endpoints have the same URL and display name, so the order in the list decides and the
    // earlier one is returned.
    list.Add()->SetHost("h");
    EXPECT_EQ(list.FindByURL("ftp://h/file"), first);
    EXPECT_EQ(list.FindByDisplayName("ftp://h/"), first);
}

TEST(ServerItem, AssignToCopiesEveryFieldAndTheHostAsItIs)
{
    TServerItem source;
    ChangeEveryServerProperty(source);
    source.SetHost("x://b://c");
    TServerItem target;
    source.AssignTo(target);
    ExpectSameFields(target, source);
    EXPECT_EQ(target.Host(), "b://c") << "a copy does not strip the host again";
    EXPECT_EQ(target.Password(), "s3cret");

    TServerItems list;
    list.Add();
    list.SetItems(0, source);
    EXPECT_EQ(list.GetItems(0)->UserName, "alice");
}

TEST(ServerItem, PublishedFieldsSurviveAWriteAndReadUnchanged)
{
    // What the published form does: every property read from one item and set on a new one.
    TServerItem written;
    ChangeEveryServerProperty(written);
    TServerItem read;
    // The setters run in table order on a fresh item, so the result must not depend on values set
    // beforehand.
    for (const auto& property : TServerItem::Properties())
        property.Set(read, property.Get(written));
    ExpectSameFields(read, written);
    EXPECT_EQ(read.Password(), "s3cret") << "Password2 carries the password as it is";
    EXPECT_EQ(read.SSLVersions, SSLVersionBit(sslvTLSv1) | SSLVersionBit(sslvTLSv1_2))
        << "stored versions are kept, older ones included";
}

TEST(ServerItem, PublishedOrderKindsAndDefaults)
{
    QStringList names;
    QStringList withoutDefault;
    for (const auto& property : TServerItem::Properties()) {
        names << property.Name;
        if (!property.HasDefault)
            withoutDefault << property.Name;
    }
    // The order is part of the stored form, and the indexes used below rest on it: 10 is
    // Authentication and 13 is SSLVersions.
    EXPECT_EQ(names.join(','), "ServerType,Host,Port,Path,UserName,Passive,Password2,PrivateKey,KeyPassword,"
                               "HostFingerprint,Authentication,SSLCertFile,SSLCertKey,SSLVersions,ServiceID");
    // These two are published without a default, so a reader cannot assume a value when they are
    // absent.
    EXPECT_EQ(withoutDefault.join(','), "ServerType,ServiceID");
    const auto versions = TServerItem::Properties()[13];
    EXPECT_EQ(versions.Kind, TTypeKind::tkSet);
    EXPECT_EQ(versions.Default, TPropertyValue(qint64{96}));
    // The place of a name in this list is the number of its bit, so names must not be moved or
    // stored sets would change their meaning.
    EXPECT_EQ(versions.EnumNames[6], QLatin1StringView("sslvTLSv1_3"));
    EXPECT_EQ(TServerItem::Properties()[10].Default, TPropertyValue(qint64{1}));
}

TEST(ServerItem, PasswordPropertyIsStoredProtected)
{
    TServerItem item;
    item.SetPassword("s3cret");
    const QString stored = item.PasswordProperty();
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_EQ(UnprotectString(stored), "s3cret");

    TServerItem read;
    read.SetPasswordProperty(stored);
    EXPECT_EQ(read.Password(), "s3cret");
    // The item still holds "s3cret" here, so the empty result shows that a damaged text clears the
    // password and does not leave the old one in place.
    read.SetPasswordProperty("not a protected text");
    EXPECT_EQ(read.Password(), "") << "a text that cannot be unprotected reads as empty";
}

} // namespace
} // namespace sv
