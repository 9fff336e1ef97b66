/*
 * Runs the breach lookup against a scripted TLS server on the loopback and checks what goes out on
 * the wire and how each kind of reply becomes a count or a failure. The fixture builds its
 * certificates in a temporary directory, starts the server with the leaf certificate and installs
 * a setup that carries the server's address and the authority file. A test therefore calls Serve,
 * ServeRange or PointAt first and asks for the password afterwards. The setup and the two program
 * options are shared by the whole process, so the fixture puts them back or clears them after each
 * test.
 */
#include "services/passwordtools/BreachLookup.h"

#include "services/options/ProgramOptions.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/passwordtools/PasswordTools.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestPki.h"

#include <gtest/gtest.h>

#include <map>

namespace sv {
namespace {

// SHA-1 of "password" is 5BAA6 1E4C9B93F3F0682250B6CF8331B7EE68FD8.
const QByteArray kPrefixPath = "/range/5BAA6";
// The 35 hex digits left of the 40 once the five-digit prefix in kPrefixPath is taken off. The two
// constants and kPassword belong together: change one and the others must follow.
const QByteArray kListed = "1E4C9B93F3F0682250B6CF8331B7EE68FD8";
// A suffix of the same length that does not belong to kPassword, so a line with it must be passed
// over.
const QByteArray kNeighbour = "0018A45C4D1DEF81644B54AB7F969B88D65";
const QString kPassword = QStringLiteral("password");

// A port nothing listens on: bound, then closed again.
quint16 ClosedPort()
{
    // ListenOnLoopback returns the listening socket and writes its port number through the
    // reference. With the socket closed, a connection to that port is refused at once instead of
    // waiting for a time-out.
    quint16 port = 0;
    ::close(test::ListenOnLoopback(port));
    return port;
}

class BreachService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::EnsureCoreApplication();
        // Taken before a test can change the setup, because TearDown hands this copy back.
        m_savedSetup = BreachServiceSetup();
    }
    void TearDown() override
    {
        SetBreachServiceSetup(m_savedSetup);
        // Both options are emptied, not restored. A leftover address would win over the next
        // test's PointAt, and a leftover key would add a header.
        ProgramOptions.BreachServiceURL.clear();
        ProgramOptions.BreachApiKey.clear();
    }
    // Starts our TLS range server with the script and points the lookup at it.
    void Serve(test::TCannedScript script, long totalTimeoutMs = 30000)
    {
        // The server gets a pointer to m_tls, so m_tls must live at least as long as the server.
        m_server = std::make_unique<test::LocalHttpServer>(std::move(script), &m_tls);
        PointAt(QString::fromLatin1(m_server->BaseAddress()), totalTimeoutMs);
    }
    void ServeRange(const QByteArray& body, const QByteArray& statusLine = "HTTP/1.1 200 OK")
    {
        // Captures by value, because the script still runs after ServeRange has returned and its
        // arguments are gone. A path other than the expected prefix gets 404, so a wrong request
        // shows up as a failed lookup and not as a count.
        Serve([=](const test::TSeenRequest& request) {
            return request.Path == kPrefixPath ? test::TCannedReply{.StatusLine = statusLine, .Body = body}
                                               : test::TCannedReply{.StatusLine = "HTTP/1.1 404 Not Found"};
        });
    }
    void PointAt(const QString& address, long totalTimeoutMs = 30000)
    {
        TBreachServiceSetup setup;
        setup.DeploymentAddress = address;
        // Without this file the lookup could not verify the server's certificate, as the authority
        // behind it is made for the test alone.
        setup.ExtraCaFile = m_pki.CaFile().toUtf8();
        setup.TotalTimeoutMs = totalTimeoutMs;
        SetBreachServiceSetup(setup);
    }

    // The order of these members matters: the certificates are built from the directory's path,
    // m_tls from the certificate files, and m_server points to m_tls. Destruction runs the other
    // way, so the server ends before what it uses.
    test::TempDir m_dir;
    test::TTestPki m_pki{m_dir.Path()};
    test::TServerTls m_tls{m_pki.CertFile(QStringLiteral("leaf")), m_pki.KeyFile(QStringLiteral("leaf"))};
    std::unique_ptr<test::LocalHttpServer> m_server;
    TBreachServiceSetup m_savedSetup;
};

struct ServedRange
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char* Name;
    QByteArray Body;
    int Count;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const ServedRange& served, std::ostream* out)
{
    *out << served.Name;
}

class BreachServiceReplies : public BreachService, public ::testing::WithParamInterface<ServedRange>
{};

TEST_P(BreachServiceReplies, GiveTheCountOfTheListedSuffix)
{
    ServeRange(GetParam().Body);
    EXPECT_EQ(GetBreachCount(kPassword), GetParam().Count);
    ASSERT_EQ(m_server->Requests().size(), 1u);
}

// In ListedOnce the neighbour's 4 must not be taken for the answer, which is 1. The lower-case
// suffix gives 0, so the comparison heeds letter case, and a lone carriage return is enough to end
// a line. A listed suffix with an unusable count gives -1, not 0: "many" is no number, and 255
// zeros plus "1" make 256 characters, which is refused although the value would be 1.
INSTANTIATE_TEST_SUITE_P(
    OverTls, BreachServiceReplies,
    testing::Values(ServedRange{"ListedOnce", kNeighbour + ":4\r\n" + kListed + ":1\r\n", 1},
                    ServedRange{"Missing", kNeighbour + ":4\r\n", 0},
                    ServedRange{"OtherLetterCase", kListed.toLower() + ":4\r\n", 0},
                    ServedRange{"CarriageReturnsOnly", kNeighbour + ":4\r" + kListed + ":77\r", 77},
                    ServedRange{"CountNotANumber", kListed + ":many\r\n", -1},
                    ServedRange{"CountOf256Characters", kListed + ":" + QByteArray(255, '0') + "1\r\n", -1}),
    [](const testing::TestParamInfo<ServedRange>& info) { return std::string(info.param.Name); });

TEST_F(BreachService, AsksForTheFiveDigitPrefixWithTheKeyAndTheProgramAsAgent)
{
    ServeRange(kListed + ":3\r\n");
    // Set after the server is up but before the lookup, which reads the option when it is called.
    ProgramOptions.BreachApiKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    ASSERT_EQ(GetBreachCount(kPassword), 3);
    const QByteArray head = m_server->Requests().at(0);
    EXPECT_TRUE(head.startsWith("GET /range/5BAA6 HTTP/1.1\r\n")) << head.constData();
    // The line breaks on both sides make the search match the whole header line, so extra
    // characters before the name or after the value would fail.
    EXPECT_TRUE(head.contains("\r\nhibp-api-key: 0123456789abcdef0123456789abcdef\r\n")) << head.constData();
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Sentrova Vault 19\r\n")) << head.constData();
}

TEST_F(BreachService, AnEmptyKeySendsNoKeyHeader)
{
    ServeRange(kListed + ":3\r\n");
    ASSERT_EQ(GetBreachCount(kPassword), 3);
    // Lower-cased first, so the header would be found in whatever letter case it was sent.
    EXPECT_FALSE(m_server->Requests().at(0).toLower().contains("hibp-api-key")) << m_server->Requests()[0].constData();
}

TEST_F(BreachService, TheOptionWinsOverTheDeploymentsAddress)
{
    ServeRange(kListed + ":9\r\n");
    ProgramOptions.BreachServiceURL = QString::fromLatin1(m_server->BaseAddress());
    // Replaces the address that ServeRange had installed with a dead one. The 9 can then only come
    // by way of the option, while the authority file set here still applies to that connection.
    PointAt(QStringLiteral("https://127.0.0.1:%1").arg(ClosedPort()));
    EXPECT_EQ(GetBreachCount(kPassword), 9);
}

class BreachServiceStatuses : public BreachService, public ::testing::WithParamInterface<const char*>
{};

TEST_P(BreachServiceStatuses, GiveMinusOneAfterOneRequest)
{
    // The body lists the suffix with a count of 3, so a result of -1 shows that the status decides
    // before the body is read as a list. One request on one connection shows that there is no
    // retry.
    ServeRange(kListed + ":3\r\n", GetParam());
    const TBreachLookup lookup = LookUpBreaches(kPassword);
    EXPECT_EQ(lookup.Count, -1);
    EXPECT_EQ(lookup.Failure, TBreachFailure::Status);
    EXPECT_EQ(m_server->Requests().size(), 1u);
    EXPECT_EQ(m_server->Connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(OverTls, BreachServiceStatuses,
                         testing::Values("HTTP/1.1 404 Not Found", "HTTP/1.1 429 Too Many Requests",
                                         "HTTP/1.1 500 Internal Server Error"));

TEST_F(BreachService, DoesNotFollowARedirect)
{
    Serve([](const test::TSeenRequest& request) {
        if (request.Path == kPrefixPath)
            return test::TCannedReply{.StatusLine = "HTTP/1.1 302 Found", .Headers = {"Location: /elsewhere"}};
        // The redirect's target would give a count of 3. A lookup that followed it would return 3
        // and leave two requests instead of one.
        return test::TCannedReply{.Body = kListed + ":3\r\n"};
    });
    const TBreachLookup lookup = LookUpBreaches(kPassword);
    EXPECT_EQ(lookup.Count, -1);
    EXPECT_EQ(lookup.Status, 302);
    EXPECT_EQ(m_server->Requests().size(), 1u);
}

TEST_F(BreachService, AReplyOfFiveMebibytesGivesMinusOne)
{
    // A valid line comes first and 5 * 1024 * 1024 = 5242880 filler bytes follow. The reply is
    // refused as a whole; the 3 that was already received does not count.
    ServeRange(kListed + ":3\r\n" + QByteArray(5 * 1024 * 1024, 'A'));
    const TBreachLookup lookup = LookUpBreaches(kPassword);
    EXPECT_EQ(lookup.Count, -1);
    EXPECT_EQ(lookup.Failure, TBreachFailure::BadReply);
}

TEST_F(BreachService, AServerThatNeverAnswersTimesOut)
{
    // The total time-out of 300 ms replaces the usual 30000, so the test does not have to sit out
    // half a minute.
    Serve([](const test::TSeenRequest&) { return test::TCannedReply{.Stall = true}; }, 300);
    const TBreachLookup lookup = LookUpBreaches(kPassword);
    EXPECT_EQ(lookup.Count, -1);
    EXPECT_EQ(lookup.Failure, TBreachFailure::TimedOut);
    EXPECT_TRUE(lookup.Offline());
}

TEST_F(BreachService, AClosedPortCouldNotBeReached)
{
    PointAt(QStringLiteral("https://127.0.0.1:%1").arg(ClosedPort()));
    const TBreachLookup lookup = LookUpBreaches(kPassword);
    EXPECT_EQ(lookup.Count, -1);
    EXPECT_EQ(lookup.Failure, TBreachFailure::Unreachable);
    EXPECT_TRUE(lookup.Reason().contains(QStringLiteral("could not be reached"))) << lookup.Reason().toStdString();
}

// The program's tools in the shape the breach check uses them.
class TLookingUpTools : public IPasswordTools
{
public:
    TPasswordQuality EstimatePasswordQuality(const QString& password) override
    {
        return MakePasswordQuality(password, 0, 0);
    }
    // The sv:: is needed: inside the class the plain name finds this method, which would then call
    // itself without end.
    int GetBreachCount(const QString& password) override { return sv::GetBreachCount(password); }
    TBreachLookup LookUpBreachCount(const QString& password, const std::atomic<bool>* cancelled) override
    {
        return LookUpBreaches(password, cancelled);
    }
};

TEST_F(BreachService, TheBreachCheckShowsWhyTheServiceIsUnavailable)
{
    PointAt(QStringLiteral("https://127.0.0.1:%1").arg(ClosedPort()));
    // Keeps the tools that were installed so far; ownership comes back here and is handed over
    // again below.
    std::unique_ptr<IPasswordTools> saved = SetPasswordTools(std::make_unique<TLookingUpTools>());
    test::TRecordingMessageBoxes boxes;
    EXPECT_EQ(CheckPwned(kPassword, false), -1);
    // Put back before the ASSERT lines, because a failing ASSERT leaves the function and would
    // skip this step.
    SetPasswordTools(std::move(saved));
    ASSERT_EQ(boxes.Texts().size(), 1);
    // The message has two lines: the general sentence, then the reason from the lookup.
    const QStringList lines = boxes.Texts()[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << boxes.Texts()[0].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Service is currently unavailable."));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("The service could not be reached"))) << lines[1].toStdString();
}

class BreachServiceAddresses : public BreachService, public ::testing::WithParamInterface<const char*>
{};

// Neither a plain-text nor a missing address is asked: the password's prefix stays on the machine.
TEST_P(BreachServiceAddresses, ThatAreNotHttpsMakeNoConnection)
{
    // This server would answer with a count of 3, so a lookup that did ask it would be seen both
    // in the count and in Connections().
    test::LocalHttpServer plain("HTTP/1.1 200 OK", kListed + ":3\r\n");
    QString address = QString::fromLatin1(GetParam());
    // The port is known only at run time, so the parameter carries a placeholder. The other
    // parameters do not contain it and pass through unchanged.
    address.replace(QStringLiteral("<plain>"), QString::fromLatin1(plain.BaseAddress()));
    PointAt(address);
    const TBreachLookup lookup = LookUpBreaches(kPassword);
    EXPECT_EQ(lookup.Count, -1);
    EXPECT_EQ(lookup.Failure, TBreachFailure::NotConfigured);
    EXPECT_EQ(lookup.Reason(), QStringLiteral("No breach service is configured."));
    EXPECT_FALSE(BreachServiceConfigured());
    EXPECT_EQ(plain.Connections(), 0);
}

// Covers plain HTTP to a live server, an empty address, one of blanks only and a scheme other than
// HTTP.
INSTANTIATE_TEST_SUITE_P(Unsafe, BreachServiceAddresses, testing::Values("<plain>", "", "   ", "ftp://127.0.0.1"));

} // namespace
} // namespace sv
