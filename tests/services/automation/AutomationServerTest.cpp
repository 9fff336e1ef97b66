/*
 * Runs an automation server and a client for it in one process, joined by a private D-Bus. The
 * fixture starts the bus, installs fakes for the host and the browser integration, then connects
 * the server and after it the client. A test sets fields of the fakes, sends a call by method name
 * and compares the returned status, the password or what the fakes recorded. Since both ends share
 * this thread, a call has to be sent asynchronously and the events served until the answer is in.
 * Derived fixtures change who the caller appears to be, and the closing test checks the
 * registration switches and the activation file without a bus.
 */
#include "services/automation/AutomationServer.h"

#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PswFields.h"
#include "services/automation/AutomationHost.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/BrowserIntegration.h"
#include "tests/services/support/FakeNeighbours.h"
#include "tests/services/support/PrivateBus.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"

#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace sv {
namespace {

// Starts out open, unlocked and willing to hand out passwords, so a test changes just the one
// condition it is about.
class FakeAutomationHost : public IAutomationHost
{
public:
    // Open and Locked feed both database queries alike: with Open true and Locked true, both
    // answer false.
    bool Open = true;
    bool Locked = false;
    bool HandOut = true;
    TInfo2Items Root;
    // Goes up before Dialog runs, so a cancelled dialog counts too.
    int Dialogs = 0;
    // What the user does in the store dialog; Add by default.
    std::function<bool(TInfo2Item&, TInfo2Items*&)> Dialog = [](TInfo2Item&, TInfo2Items*&) { return true; };
    // Borrowed addresses in the order of creation; the entries belong to a list such as Root, so
    // read them while that list still holds them.
    std::vector<TInfo2Item*> Created;

    bool HasOpenDatabase() const override { return Open && !Locked; }
    bool HasUnlockedDatabase() const override { return Open && !Locked; }
    // The interface asks for a changeable list from a const method. The cast is well defined
    // because the fixture creates the host as a non-const object.
    TInfo2Items* ActiveInfoItems() const override { return const_cast<TInfo2Items*>(&Root); }
    bool MayHandOutPasswords() const override { return HandOut; }
    bool ShowStorePasswordDialog(std::uint32_t, TInfo2Item& entry, TInfo2Items*& folder) override
    {
        // Without the modal state the real dialog enters, so that the busy flag alone answers a second call.
        ++Dialogs;
        // Entry and folder go on by reference, so a test's Dialog can inspect or change exactly
        // what the server passed in.
        return Dialog(entry, folder);
    }
    void CanCreateNewEntry(TInfo2Items&) override {}
    void DoCreateNewEntry(TInfo2Items&, TInfo2Item& entry) override { Created.push_back(&entry); }
};

class AutomationServer : public ::testing::Test
{
protected:
    // Qt needs an application object before events can be served, and applicationFilePath in SetUp
    // depends on it as well.
    static void SetUpTestSuite() { test::EnsureCoreApplication(); }

    // Virtual so that a derived fixture can open the bus to further users. It is called from SetUp
    // and not from a constructor, where the override would not be reached yet.
    virtual bool StartBus() { return m_bus.Start(); }

    void SetUp() override
    {
        ASSERT_TRUE(StartBus());
        auto host = std::make_unique<FakeAutomationHost>();
        // The plain pointer is taken before the move hands ownership over; it serves the tests for
        // as long as the install keeps the fake.
        m_host = host.get();
        m_hostInstall.emplace(SetAutomationHost, std::move(host));
        auto browser = std::make_unique<test::FakeBrowserIntegration>();
        m_browser = browser.get();
        m_browserInstall.emplace(SetBrowserIntegration, std::move(browser));
        // Qt keeps connections by name. Server and client use different names so that each gets a
        // connection of its own and the bus sees two separate peers.
        m_server.emplace(QDBusConnection::connectToBus(m_bus.Address(), QStringLiteral("sv-automation-server")));
        ASSERT_TRUE(m_server->Start());
        // The client is this test program.
        m_server->SetClientProgram(QCoreApplication::applicationFilePath());
        // Each reading moves the time on by 100, so a wait ends after a number of readings and not
        // after real time.
        m_server->SetClock([this] { return m_now += 100; });
        m_client = QDBusConnection::connectToBus(m_bus.Address(), QStringLiteral("sv-automation-client"));
        ASSERT_TRUE(m_client.isConnected());
    }
    void TearDown() override
    {
        // The server goes before the connection it was given. The names are then released, because
        // they are process-wide and the next test would otherwise get back a connection to this
        // test's bus. This also runs after a skipped SetUp, when m_server is empty and the reset
        // does nothing.
        m_server.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("sv-automation-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("sv-automation-server"));
    }

    // Calls a method by the well-known name and serves the server's side until the answer comes.
    QList<QVariant> Call(const QString& method, const QList<QVariant>& arguments)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kAutomationService, kAutomationPath, kAutomationInterface, method);
        call.setArguments(arguments);
        // A blocking call would hold up the very thread on which the server has to answer.
        QDBusPendingCall pending = m_client.asyncCall(call);
        EXPECT_TRUE(test::TPrivateBus::WaitFor([&] { return pending.isFinished(); }));
        EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
        return pending.reply().arguments();
    }
    uint Status(const QString& method, const QList<QVariant>& arguments)
    {
        const QList<QVariant> reply = Call(method, arguments);
        // An empty reply becomes 0xFFFFFFFF, since reading a missing value as a number would give
        // 0 and could pass for a real status.
        return reply.isEmpty() ? 0xFFFFFFFFu : reply[0].toUInt();
    }
    // The password must arrive here already protected. The 0u matters, as D-Bus tells signed from
    // unsigned: UnlockWindow takes an int32, while this method begins with a uint32.
    uint Store(const QString& files, const QString& password)
    {
        return Status(QStringLiteral("StorePassword"), {0u, files, password});
    }
    // The status is the first value of the reply and the protected password the second; a short
    // reply yields 0 and an empty string.
    std::pair<uint, QString> Get(const QString& files)
    {
        const QList<QVariant> reply = Call(QStringLiteral("GetPassword"), {0u, files, QString()});
        return {reply.value(0).toUInt(), reply.value(1).toString()};
    }

    // Declared first and therefore destroyed last, after the installs, the server and the client
    // handle.
    test::TPrivateBus m_bus;
    FakeAutomationHost* m_host = nullptr;
    test::FakeBrowserIntegration* m_browser = nullptr;
    std::optional<test::TScopedInstall<IAutomationHost>> m_hostInstall;
    std::optional<test::TScopedInstall<IBrowserIntegration>> m_browserInstall;
    std::optional<TAutomationServer> m_server;
    // Names no existing connection, so it stays unconnected until SetUp assigns the real one.
    QDBusConnection m_client{QString()};
    std::int64_t m_now = 0;
};

TEST_F(AutomationServer, WithAModalDialogOpenEveryMethodAnswersNotNow)
{
    // Held to the end of the body. The host is open and unlocked and the file names are given, so
    // the modal state alone explains the refusals.
    const TModalStateGuard modal;
    EXPECT_EQ(Status(QStringLiteral("UnlockWindow"), {0}), kAutomationNotNow);
    EXPECT_EQ(Store(QStringLiteral("/tmp/a.txt"), ProtectString(QStringLiteral("pw"))), kAutomationNotNow);
    EXPECT_EQ(Get(QStringLiteral("/tmp/a.txt")).first, kAutomationNotNow);
    EXPECT_EQ(m_host->Dialogs, 0);
}

TEST_F(AutomationServer, UnlockWindowWaitsAboutASecondForADatabase)
{
    m_host->Open = false;
    EXPECT_EQ(Status(QStringLiteral("UnlockWindow"), {0}), kAutomationNotNow);
    // Time moves in steps of 100, so the two bounds admit 1100, 1200 or 1300, which is 11 to 13
    // readings of the clock.
    EXPECT_GT(m_now, 1000);
    EXPECT_LE(m_now, 1300);
    m_host->Open = true;
    // Starts the measurement afresh; with a database at hand, at most two readings are allowed.
    m_now = 0;
    EXPECT_EQ(Status(QStringLiteral("UnlockWindow"), {0}), kAutomationDone);
    EXPECT_LE(m_now, 200);
}

TEST_F(AutomationServer, StorePasswordNeedsAFileNameAndAnUnlockedDatabase)
{
    // Blanks and a line break hold no file name. The database is still available here, so the
    // missing name alone decides.
    EXPECT_EQ(Store(QStringLiteral("  \n "), ProtectString(QStringLiteral("pw"))), kAutomationNotNow);
    m_host->Locked = true;
    EXPECT_EQ(Store(QStringLiteral("/tmp/a.txt"), ProtectString(QStringLiteral("pw"))), kAutomationNotNow);
    EXPECT_EQ(m_host->Dialogs, 0);
}

TEST_F(AutomationServer, CancellingTheStoreDialogFailsAndAddsNothing)
{
    // Returning false is what the user's Cancel looks like to the server.
    m_host->Dialog = [](TInfo2Item&, TInfo2Items*&) { return false; };
    EXPECT_EQ(Store(QStringLiteral("/tmp/a.txt"), ProtectString(QStringLiteral("pw"))), kAutomationFailed);
    EXPECT_EQ(m_host->Dialogs, 1);
    EXPECT_TRUE(m_host->Created.empty());
    // The entry shown in the dialog must not stay behind in the folder, so both the creation
    // record and the list are checked.
    EXPECT_EQ(m_host->Root.Count(), 0);
}

TEST_F(AutomationServer, AddStoresAnEncryptedFileEntryWithThePlainPassword)
{
    QString fingerprintInDialog;
    m_host->Dialog = [&](TInfo2Item& entry, TInfo2Items*& folder) {
        // Copied while the dialog is open, to be compared with the stored entry's value at the
        // end.
        fingerprintInDialog = entry.FingerPrint;
        EXPECT_EQ(folder, &m_host->Root);
        return true;
    };
    // Two paths separated by a line break, with blanks around them. The ID comes from the first
    // one without its folder: /home/u/Reports/q1.pdf gives q1.pdf.
    EXPECT_EQ(Store(QStringLiteral(" /home/u/Reports/q1.pdf\n/home/u/Reports/q2.pdf "),
                    ProtectString(QStringLiteral("s3cret"))),
              kAutomationDone);
    ASSERT_EQ(m_host->Created.size(), 1u);
    const TInfo2Item& entry = *m_host->Created[0];
    ASSERT_EQ(m_host->Root.Count(), 1);
    // Compares addresses, so the object reported as created is the very one in the list and not a
    // copy.
    EXPECT_EQ(m_host->Root[0], &entry);
    EXPECT_EQ(entry.InfoClass(), icEncryptedFile);
    EXPECT_EQ(entry.ImageIndex, 132);
    EXPECT_EQ(entry.ID, QStringLiteral("q1.pdf"));
    // The password travelled protected, yet GetPass gives the plain text back, while the raw Pass
    // field must hold something else.
    EXPECT_EQ(entry.GetPass(), QStringLiteral("s3cret"));
    EXPECT_NE(entry.Pass, QStringLiteral("s3cret"));
    EXPECT_EQ(entry.GetFields().Count(), 2);
    EXPECT_NE(entry.FingerPrint, fingerprintInDialog);
}

TEST_F(AutomationServer, ASecondCallWhileTheStoreDialogIsOpenAnswersNotNow)
{
    uint inner = 0;
    // The nested call serves events again while the outer StorePassword is still waiting for its
    // dialog, which is how the second request reaches the server.
    m_host->Dialog = [&](TInfo2Item&, TInfo2Items*&) {
        inner = Get(QStringLiteral("/tmp/b.txt")).first;
        return false;
    };
    EXPECT_EQ(Store(QStringLiteral("/tmp/a.txt"), ProtectString(QStringLiteral("pw"))), kAutomationFailed);
    EXPECT_EQ(inner, kAutomationNotNow);
    // The flag is down again afterwards.
    EXPECT_EQ(Store(QStringLiteral("/tmp/a.txt"), ProtectString(QStringLiteral("pw"))), kAutomationFailed);
    // Two dialogs for two StorePassword calls; the calls made from inside them opened none.
    EXPECT_EQ(m_host->Dialogs, 2);
}

TEST_F(AutomationServer, GetPasswordHandsBackTheChosenEntrysPasswordProtected)
{
    TInfo2Item* entry = m_host->Root.Add();
    entry->SetPass(QStringLiteral("file-pw"));
    m_browser->Choice = entry;
    const auto [status, password] = Get(QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(status, kAutomationDone);
    // The reply must not carry the plain text over the bus; UnprotectString turns it back.
    EXPECT_NE(password, QStringLiteral("file-pw"));
    EXPECT_EQ(UnprotectString(password), QStringLiteral("file-pw"));
    m_browser->Choice = nullptr;
    EXPECT_EQ(Get(QStringLiteral("/tmp/a.txt")), std::make_pair(kAutomationNotNow, QString()));
    // The choice is put back before the right is withdrawn, so the change from not now to failed
    // comes from HandOut alone.
    m_browser->Choice = entry;
    m_host->HandOut = false;
    EXPECT_EQ(Get(QStringLiteral("/tmp/a.txt")), std::make_pair(kAutomationFailed, QString()));
}

TEST_F(AutomationServer, GetPasswordForgetsTheRememberedChoiceOnEveryWayOut)
{
    TInfo2Item* entry = m_host->Root.Add();
    entry->SetPass(QStringLiteral("file-pw"));
    // One way out of GetPassword: the conditions to set up, the status expected and a name that is
    // printed when a check fails.
    struct Case
    {
        const char* Name;
        QString Files;
        TInfo2Item* Choice;
        bool HandOut;
        uint Status;
    };
    const Case cases[] = {
        {"chosen", QStringLiteral("/tmp/a.txt"), entry, true, kAutomationDone},
        {"nothing chosen", QStringLiteral("/tmp/a.txt"), nullptr, true, kAutomationNotNow},
        {"no right to hand out", QStringLiteral("/tmp/a.txt"), entry, false, kAutomationFailed},
        {"no file name", QStringLiteral(" "), entry, true, kAutomationNotNow},
    };
    for (const Case& c : cases) {
        m_browser->Choice = c.Choice;
        m_host->HandOut = c.HandOut;
        // The counter runs on through the cases, so each one is measured from its own starting
        // value and must add exactly one, even the case without a file name.
        const int before = m_browser->SelectionsCleared;
        EXPECT_EQ(Get(c.Files).first, c.Status) << c.Name;
        EXPECT_EQ(m_browser->SelectionsCleared, before + 1) << c.Name;
    }
}

struct TStranger
{
    // Becomes part of the test's name, so it has to consist of letters, digits or underscores.
    const char* Name;
    // Runs after SetUp has made this program an accepted client and takes that acceptance away
    // again.
    std::function<void(TAutomationServer&)> Make;
};

class AutomationServerStranger : public AutomationServer, public ::testing::WithParamInterface<TStranger>
{};

TEST_P(AutomationServerStranger, IsRefusedWithoutADialog)
{
    GetParam().Make(*m_server);
    // A password is ready to be handed out, so an empty answer below is due to the refusal and not
    // to a missing choice.
    TInfo2Item* entry = m_host->Root.Add();
    entry->SetPass(QStringLiteral("file-pw"));
    m_browser->Choice = entry;
    EXPECT_EQ(Status(QStringLiteral("UnlockWindow"), {0}), kAutomationFailed);
    EXPECT_EQ(Store(QStringLiteral("/tmp/a.txt"), ProtectString(QStringLiteral("pw"))), kAutomationFailed);
    EXPECT_EQ(Get(QStringLiteral("/tmp/a.txt")), std::make_pair(kAutomationFailed, QString()));
    EXPECT_EQ(m_host->Dialogs, 0);
    // A refused caller is not counted as a user of the server either.
    EXPECT_EQ(m_server->AutomationObjectCount(), 0);
}

// The caller stays the same and the server's expectation moves. For a test running as uid 1000,
// the first case makes 1001 the owner.
INSTANTIATE_TEST_SUITE_P(
    Callers, AutomationServerStranger,
    ::testing::Values(
        TStranger{"AnotherUser", [](TAutomationServer& server) { server.SetOwnerUid(uint(::getuid()) + 1); }},
        // This test program is no file-tools program, and the program folder holds none.
        TStranger{"AnotherProgram", [](TAutomationServer& server) { server.SetClientProgram(QString()); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// A bus that a second user may join, and a client that really runs as that user.
class AutomationServerOtherUser : public AutomationServer
{
protected:
    // Kept as text because it goes straight into the setpriv options, as both user and group.
    static constexpr const char* kNobody = "65534";

    bool StartBus() override { return m_bus.StartOpenToAllUsers(); }
    void SetUp() override
    {
        // Changing the uid needs root. The skip leaves SetUp before the base part runs, so no bus,
        // fakes or server exist in that case.
        if (::geteuid() != 0)
            GTEST_SKIP() << "running a client as another user needs root";
        AutomationServer::SetUp();
        // dbus-send stands in for the file-tools program, so that only the uid decides.
        m_server->SetClientProgram(QStandardPaths::findExecutable(QStringLiteral("dbus-send")));
    }

    // Calls method through dbus-send, as uid when one is given, and returns the status it printed.
    std::optional<uint> StatusFromClient(const QStringList& methodAndArguments, const char* uid = nullptr)
    {
        // The first item of methodAndArguments is the method; the others follow as dbus-send
        // writes them, type and value joined by a colon, such as int32:0.
        QStringList command{QStringLiteral("dbus-send"),
                            QStringLiteral("--bus=") + m_bus.Address(),
                            QStringLiteral("--print-reply"),
                            QStringLiteral("--dest=") + kAutomationService,
                            kAutomationPath,
                            kAutomationInterface + QLatin1Char('.') + methodAndArguments[0]};
        command += methodAndArguments.mid(1);
        // The setpriv options go in front, and dbus-send remains in the list as the program that
        // setpriv is to run.
        if (uid)
            command =
                QStringList{QStringLiteral("--reuid=") + QLatin1StringView(uid),
                            QStringLiteral("--regid=") + QLatin1StringView(uid), QStringLiteral("--clear-groups")} +
                command;
        QProcess client;
        // Without a uid, takeFirst removes dbus-send from the list and makes it the program. The
        // list is passed by reference, so start sees it without that first item.
        client.start(uid ? QStringLiteral("setpriv") : command.takeFirst(), command);
        EXPECT_TRUE(client.waitForStarted());
        // Serves events while waiting, because the server that must answer the client lives in
        // this process.
        EXPECT_TRUE(test::TPrivateBus::WaitFor([&] { return client.state() == QProcess::NotRunning; }));
        const QString output = QString::fromUtf8(client.readAllStandardOutput());
        // The first uint32 in the output is the status, which comes before any password in the
        // reply.
        const QRegularExpressionMatch status = QRegularExpression(QStringLiteral("uint32 (\\d+)")).match(output);
        if (!status.hasMatch()) {
            ADD_FAILURE() << "no status: " << output.toStdString() << client.readAllStandardError().toStdString();
            // An empty optional equals no status, so the caller's comparison fails too.
            return std::nullopt;
        }
        return status.captured(1).toUInt();
    }
};

TEST_F(AutomationServerOtherUser, IsRefusedWithNoDialogWhileOurOwnUserIsServed)
{
    TInfo2Item* entry = m_host->Root.Add();
    entry->SetPass(QStringLiteral("file-pw"));
    m_browser->Choice = entry;
    const QString password = QStringLiteral("string:") + ProtectString(QStringLiteral("pw"));
    const QStringList calls[] = {
        {QStringLiteral("UnlockWindow"), QStringLiteral("int32:0")},
        {QStringLiteral("StorePassword"), QStringLiteral("uint32:0"), QStringLiteral("string:/tmp/a.txt"), password},
        {QStringLiteral("GetPassword"), QStringLiteral("uint32:0"), QStringLiteral("string:/tmp/a.txt"),
         QStringLiteral("string:")},
    };
    for (const QStringList& call : calls) {
        // Stops every method, even though the host is open and an entry with a password is chosen.
        EXPECT_EQ(StatusFromClient(call, kNobody), kAutomationFailed) << call[0].toStdString();
        EXPECT_EQ(m_host->Dialogs, 0);
        EXPECT_EQ(m_server->AutomationObjectCount(), 0);
    }
    // The same bus and client as our own user get through, so the refusal above is the uid's.
    EXPECT_EQ(StatusFromClient(calls[0]), kAutomationDone);
    EXPECT_EQ(StatusFromClient(calls[1]), kAutomationDone);
    // Exactly one dialog, from our own user's StorePassword; the other user's attempts added none.
    EXPECT_EQ(m_host->Dialogs, 1);
}

TEST_F(AutomationServer, CallersAreCountedWhileTheirConnectionLives)
{
    EXPECT_EQ(m_server->AutomationObjectCount(), 0);
    Status(QStringLiteral("UnlockWindow"), {0});
    // A second call over the same connection must not raise the count: callers are counted, not
    // calls.
    Status(QStringLiteral("UnlockWindow"), {0});
    EXPECT_EQ(m_server->AutomationObjectCount(), 1);
    // Qt closes a connection only when its last handle is gone, so this handle is dropped before
    // the name is released.
    m_client = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("sv-automation-client"));
    // The server hears of the lost connection through the bus, hence the wait.
    EXPECT_TRUE(test::TPrivateBus::WaitFor([&] { return m_server->AutomationObjectCount() == 0; }));
}

TEST(AutomationRegistration, TheSwitchesWriteAndRemoveTheActivationFile)
{
    const test::ProgramSandbox sandbox;
    // Moves the data folder into the sandbox, so that the activation file does not land among the
    // user's own services.
    qputenv("XDG_DATA_HOME", sandbox.Path(QStringLiteral("share")).toUtf8());
    // A dash and a slash are both accepted as prefix, and case does not matter.
    for (const char* argument : {"-regserver", "/RegServer", "-REGSERVER"})
        EXPECT_EQ(RegistrationSwitchOf({QString::fromLatin1(argument)}), TRegistrationSwitch::Register) << argument;
    EXPECT_EQ(RegistrationSwitchOf({QStringLiteral("/unregserver")}), TRegistrationSwitch::Unregister);
    // A word without a prefix is no switch, and neither is -comserver, which the activation file
    // itself passes on.
    EXPECT_EQ(RegistrationSwitchOf({QStringLiteral("regserver"), QStringLiteral("-comserver")}),
              TRegistrationSwitch::None);

    // The blank and the quotes test the escaping: the whole path is put in quotes, and each quote
    // inside it gets a backslash.
    RegisterAutomationServer(QStringLiteral("/opt/my \"vault\"/SentrovaVault"));
    QFile file(ActivationFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[D-BUS Service]\nName=org.sentrova.Vault\n"
                                         "Exec=\"/opt/my \\\"vault\\\"/SentrovaVault\" -comserver\n"));
    file.close();
    EXPECT_TRUE(ActivationFilePath().startsWith(sandbox.Path(QStringLiteral("share/dbus-1/services/"))));
    UnregisterAutomationServer();
    EXPECT_FALSE(QFileInfo::exists(ActivationFilePath()));
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace sv
