/*
 * Runs the WebDAV storage client against real nginx and Apache servers over http and https, and
 * against openssl s_server for handshakes that must fail or that need a chain. A global
 * environment writes the certificates, points OpenSSL's trust at them and starts both servers; the
 * tests reach them through its static pointers. The servers outlive a single test, so the tests
 * that store files work in a folder with a random number in its name and delete it at the end.
 */
#include "storage/webdav/WebDavStorage.h"

#include "core/common/Exceptions.h"
#include "services/net/TransferRunner.h"
#include "tests/storage/webdav/DavPeers.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestPki.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace sv {
namespace {

// Both servers start once for the program, under the test CA, which is the only trust.
class DavServers : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // As in the program: each request runs in a worker while this thread's events run.
        test::EnsureCoreApplication();
        m_certs = std::make_unique<test::TempDir>();
        // Others may read and enter the directory, so that a server process under another account
        // can still reach the certificate files.
        QFile::setPermissions(m_certs->Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther);
        m_pki = std::make_unique<test::TTestPki>(m_certs->Path());
        s_pki = m_pki.get();
        // OpenSSL looks at both variables when it loads its default trust locations, so they have
        // to be set before the first connection. Setting only one would leave the system's own
        // file or directory in use.
        setenv("SSL_CERT_FILE", m_pki->CaFile().toLocal8Bit().constData(), 1);
        setenv("SSL_CERT_DIR", m_certs->Path().toLocal8Bit().constData(), 1);
        const QString cert = m_pki->CertFile(QStringLiteral("leaf"));
        const QString key = m_pki->KeyFile(QStringLiteral("leaf"));
        s_nginx = new test::TDavPeer(QStringLiteral(SV_PEERS_DIR "/start-nginx-dav.sh"), cert, key);
        s_apache = new test::TDavPeer(QStringLiteral(SV_PEERS_DIR "/start-apache-dav.sh"), cert, key);
    }
    void TearDown() override
    {
        // The servers go first, while the files they were started with still exist; the directory
        // holding those files goes last.
        delete s_nginx;
        delete s_apache;
        m_pki.reset();
        m_certs.reset();
    }

    // Static because a test has no way to get at the environment object. The pointers are null
    // until SetUp has run, and the peer tests check theirs before using it.
    static test::TDavPeer* s_nginx;
    static test::TDavPeer* s_apache;
    static test::TTestPki* s_pki;

private:
    std::unique_ptr<test::TempDir> m_certs;
    std::unique_ptr<test::TTestPki> m_pki;
};
test::TDavPeer* DavServers::s_nginx = nullptr;
test::TDavPeer* DavServers::s_apache = nullptr;
test::TTestPki* DavServers::s_pki = nullptr;

struct TPeerCase
{
    // Becomes the last part of the test's name, so it has to be unique among the cases and may
    // hold only letters, digits and underscores.
    const char* Name;
    // A flag and not the server pointer itself, because the case values are made while the static
    // pointers are still null.
    bool Apache;
    bool Secure;
};

class WebDavPeers : public ::testing::TestWithParam<TPeerCase>
{
protected:
    // Selects the server and fills in the login but does not connect, so a test can still change
    // the password first. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        m_peer = GetParam().Apache ? DavServers::s_apache : DavServers::s_nginx;
        ASSERT_TRUE(m_peer != nullptr && m_peer->Running()) << "the WebDAV server did not start";
        m_storage.Host = m_peer->Root(GetParam().Secure);
        m_storage.UserName = QStringLiteral("ptuser");
        m_storage.Password = QStringLiteral("pt-Pass-123");
        m_storage.DeviceUuid = QStringLiteral("12345678-aaaa-bbbb-cccc-000000000000");
    }

    const test::TDavPeer* m_peer = nullptr;
    TWebDAVStorage m_storage;
    test::TempDir m_dir;
};

TEST_P(WebDavPeers, AFileGoesUpAndComesBackWhole)
{
    m_storage.Connect();
    ASSERT_TRUE(m_storage.Connected());
    const QString folder = QStringLiteral("run-%1").arg(QRandomGenerator::global()->generate());
    // The doubled slash has to collapse, and both levels are created and entered: "run-7//b/" must
    // leave "run-7/b/" as the current folder.
    m_storage.ForceDirectories(folder + QStringLiteral("//b/"));
    EXPECT_EQ(m_storage.FolderPath(), folder + QStringLiteral("/b/"));

    QByteArray content(3 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype at = 0; at < content.size(); ++at)
        content[at] = char((at * 7919) >> 3);
    const QString source = m_dir.Write(QStringLiteral("up.vlte"), content);
    // Each special character breaks an unescaped URL in its own way: the space is not allowed, "#"
    // starts a fragment and "%d." is no valid escape. The listing must give the same name back.
    const QString name = QStringLiteral("a b#c%d.vlte");
    m_storage.Upload(source, name);
    // The empty name is used to read the current folder again, so that Find sees what the server
    // holds after the upload.
    m_storage.NavigateToSub(QString());
    const TWebDavItem* listed = m_storage.Find(name, false, true);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->Size(), content.size());
    EXPECT_EQ(m_storage.CurrentFolder()->Count(), 1u) << "no temporary name is left";

    // The target already exists with three bytes, so the download has to replace old content and
    // not just create a file.
    const QString target = m_dir.Write(QStringLiteral("down.vlte"), "old");
    m_storage.Download(name, target);
    QFile downloaded(target);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both 3 MiB arrays on a mismatch.
    EXPECT_TRUE(downloaded.readAll() == content);

    m_storage.Delete(name);
    m_storage.NavigateUpTo();
    EXPECT_EQ(m_storage.FolderPath(), folder + QLatin1Char('/'));
    ASSERT_NE(m_storage.Find(QStringLiteral("b"), false, true), nullptr);
    // A folder is deleted with its trailing slash, which both servers insist on.
    m_storage.Delete(QStringLiteral("b"));
    m_storage.NavigateToSub(QString());
    // "b" was the only entry of the run folder, so nothing may be left after its deletion.
    EXPECT_EQ(m_storage.CurrentFolder()->Count(), 0u);
    m_storage.NavigateUpTo();
    m_storage.Delete(folder);
}

// Reproducible bytes that differ by seed: the first byte is 7919 >> 3 = 989, cut to 221, for seed
// 1, and 15838 >> 3 = 1979, cut to 187, for seed 2. A mix of two uploads therefore matches neither
// pattern.
QByteArray Pattern(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype at = 0; at < size; ++at)
        bytes[at] = char(((at + seed) * 7919) >> 3);
    return bytes;
}

// A file that can't be opened gives an empty array, which then fails the comparison with the
// non-empty pattern.
QByteArray ReadWhole(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_P(WebDavPeers, AnUploadReplacesTheTargetOnlyWhenComplete)
{
    m_storage.Connect();
    const QString folder = QStringLiteral("up-%1").arg(QRandomGenerator::global()->generate());
    m_storage.ForceDirectories(folder);
    const QByteArray first = Pattern(512 * 1024, 1);
    const QByteArray second = Pattern(3 * 1024 * 1024, 2);
    const QString firstFile = m_dir.Write(QStringLiteral("first"), first);
    const QString secondFile = m_dir.Write(QStringLiteral("second"), second);
    const QString name = QStringLiteral("db.vlte");
    m_storage.Upload(firstFile, name);

    // Cancelled half way: the target stays the first.
    m_storage.OnTransfer = [](TWebDAVStorage*, TWorkMode, qint64 length, qint64 count, bool& abort) {
        // With a length of 3 MiB, the first call that reports more than 1,572,864 bytes sets
        // abort, and the upload must end in EAbort.
        abort = count > length / 2;
    };
    EXPECT_THROW(m_storage.Upload(secondFile, name), EAbort);
    // Cleared before the download, so that the callback can't cancel that as well.
    m_storage.OnTransfer = nullptr;
    const QString back = m_dir.File(QStringLiteral("back"));
    m_storage.Download(name, back);
    EXPECT_TRUE(ReadWhole(back) == first);

    // While the next one runs, another client still gets the first; afterwards the second, and the
    // leftover of the cancelled one is gone.
    TWebDAVStorage other;
    // A second storage is needed because its download runs from the callback of the first one,
    // which is still in the middle of its upload.
    other.Host = m_storage.Host;
    other.UserName = m_storage.UserName;
    other.Password = m_storage.Password;
    other.Connect();
    other.NavigateToSub(folder);
    bool checked = false;
    m_storage.OnTransfer = [&](TWebDAVStorage*, TWorkMode mode, qint64 length, qint64 count, bool&) {
        // Acts once, on the first upload call from half way on. The flag is set before the
        // download starts, so a call arriving meanwhile returns at once.
        if (checked || mode != TWorkMode::wmWrite || count < length / 2)
            return;
        checked = true;
        const QString during = m_dir.File(QStringLiteral("during"));
        other.Download(name, during);
        EXPECT_TRUE(ReadWhole(during) == first);
    };
    m_storage.Upload(secondFile, name);
    // Without this the test would also pass if the callback never reached the half-way point.
    EXPECT_TRUE(checked);
    m_storage.Download(name, back);
    EXPECT_TRUE(ReadWhole(back) == second);
    // Reads the server's directory on disk instead of its listing, hidden files included, so a
    // leftover under whatever name would show.
    EXPECT_EQ(QDir(m_peer->Folder(folder)).entryList(QDir::Files | QDir::Hidden), QStringList{name});

    m_storage.Delete(name);
    m_storage.NavigateUpTo();
    m_storage.Delete(folder);
}

TEST_P(WebDavPeers, AWrongPasswordIsRefused)
{
    m_storage.Password = QStringLiteral("wrong");
    EXPECT_THROW(m_storage.Connect(), Exception);
    // The error text starts with the HTTP status, so 401 shows that the server was reached and
    // turned the login down, as opposed to a failed connection.
    EXPECT_TRUE(m_storage.LastError().startsWith(QStringLiteral("401"))) << m_storage.LastError().toStdString();
}

// The names come out as, for example, Servers/WebDavPeers.AWrongPasswordIsRefused/NginxHttp.
INSTANTIATE_TEST_SUITE_P(Servers, WebDavPeers,
                         ::testing::Values(TPeerCase{"NginxHttp", false, false}, TPeerCase{"NginxHttps", false, true},
                                           TPeerCase{"ApacheHttp", true, false}, TPeerCase{"ApacheHttps", true, true}),
                         [](const ::testing::TestParamInfo<TPeerCase>& info) { return std::string(info.param.Name); });

// Goes straight to RunTransfer, below the storage class, because the reply carries the negotiated
// version. The peer check agrees to whatever certificate comes, as only the protocol matters here.
TEST(WebDavTls, ApacheNegotiatesTls13)
{
    ASSERT_TRUE(DavServers::s_apache != nullptr && DavServers::s_apache->Running());
    TTransferRequest request;
    request.Url = DavServers::s_apache->Root(true) + QLatin1Char('/');
    request.Auth = TTransferAuth::BasicFirst;
    request.UserName = QStringLiteral("ptuser");
    request.Password = QStringLiteral("pt-Pass-123");
    request.PeerCheck = [](X509*, STACK_OF_X509*, QString&) { return true; };
    const TTransferReply reply = RunTransfer(request);
    EXPECT_EQ(reply.TlsVersion, QStringLiteral("TLSv1.3"));
}

struct TRefusal
{
    const char* Name;
    // Base name of the certificate and key in the test PKI, used both to start the server and to
    // find the expected PEM.
    const char* Certificate;
    // Extra arguments for s_server; an empty list keeps its defaults.
    QStringList Versions;
    QString Error; // empty: any text
};

// Needs no shared setup, since each case starts a server of its own with the certificate it names.
class WebDavRefusals : public ::testing::TestWithParam<TRefusal>
{};

TEST_P(WebDavRefusals, EndTheConnectionAndKeepTheCertificate)
{
    const TRefusal& refusal = GetParam();
    const test::TTestPki& pki = *DavServers::s_pki;
    test::TTlsPeer server(pki.CertFile(QString::fromLatin1(refusal.Certificate)),
                          pki.KeyFile(QString::fromLatin1(refusal.Certificate)), refusal.Versions);
    ASSERT_TRUE(server.Running()) << "openssl s_server did not start";
    TWebDAVStorage storage;
    storage.Host = server.Root();
    storage.UserName = QStringLiteral("ptuser");
    storage.Password = QStringLiteral("pt-Pass-123");
    EXPECT_THROW(storage.Connect(), Exception);
    EXPECT_FALSE(storage.Connected());
    // A case without an expected text fails on the protocol version, before a certificate is
    // exchanged, so there is none to compare.
    if (!refusal.Error.isEmpty()) {
        EXPECT_EQ(storage.LastError(), refusal.Error);
        // The refused certificate can be looked at afterwards.
        ASSERT_TRUE(storage.CertEngine().CurCertCtx().has_value());
        EXPECT_EQ(storage.CertEngine().CurCertCtx()->Certificate()->Summary().Pem.toLatin1(),
                  pki.CertPem(QString::fromLatin1(refusal.Certificate)));
    } else {
        EXPECT_FALSE(storage.LastError().isEmpty());
    }
}

// The first three cases fail on the certificate. The last one has the ordinary leaf and fails on
// the version; it lowers the security level because newer OpenSSL offers TLS 1.1 only at level 0.
INSTANTIATE_TEST_SUITE_P(
    Servers, WebDavRefusals,
    ::testing::Values(
        TRefusal{"SelfSigned", "selfsigned", {}, QStringLiteral("Error Code: 0x00000020")},
        TRefusal{
            "OtherHost", "otherhost", {}, QStringLiteral("The certificate's CN name does not match the passed value.")},
        TRefusal{"Expired", "expired", {}, QStringLiteral("Error Code: 0x00000001")},
        TRefusal{"Tls11Only",
                 "leaf",
                 {QStringLiteral("-tls1_1"), QStringLiteral("-cipher"), QStringLiteral("DEFAULT@SECLEVEL=0")},
                 {}}),
    [](const ::testing::TestParamInfo<TRefusal>& info) { return std::string(info.param.Name); });

TEST(WebDavChain, ALeafBehindAnIntermediateIsAcceptedWhenTheServerSendsIt)
{
    const test::TTestPki& pki = *DavServers::s_pki;
    // The file holds the leaf and then the intermediate, which s_server sends as its chain.
    test::TTlsPeer server(pki.CertFile(QStringLiteral("chained")), pki.KeyFile(QStringLiteral("chained")),
                          {QStringLiteral("-cert_chain"), pki.CertFile(QStringLiteral("chained"))});
    ASSERT_TRUE(server.Running());
    TWebDAVStorage storage;
    storage.Host = server.Root();
    storage.ReadTimeoutMs = 2000;
    // s_server answers a GET with its status page, once the handshake passed.
    test::TempDir dir;
    const QString target = dir.File(QStringLiteral("page"));
    // Downloads without Connect, because s_server does not speak WebDAV and can only answer a
    // plain GET.
    storage.Download(QStringLiteral("page"), target);
    QFile page(target);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_FALSE(page.readAll().isEmpty());

    // Without the intermediate the chain ends short of the test CA.
    test::TTlsPeer bare(pki.CertFile(QStringLiteral("chained")), pki.KeyFile(QStringLiteral("chained")));
    ASSERT_TRUE(bare.Running());
    storage.Host = bare.Root();
    EXPECT_THROW(storage.Download(QStringLiteral("page"), target), Exception);
    // Only the start of the text is checked, which leaves open which verification error is
    // reported.
    EXPECT_TRUE(storage.LastError().startsWith(QStringLiteral("Error Code: 0x"))) << storage.LastError().toStdString();
}

// The initialiser registers the environment before the tests run; GoogleTest then owns the object
// and deletes it. The variable exists only to make that call happen.
[[maybe_unused]] ::testing::Environment* const kServers = ::testing::AddGlobalTestEnvironment(new DavServers);

} // namespace
} // namespace sv
