/*
 * Tests toast notifications at two levels. The first tests install a centre of their own and look
 * at the notification handed to it. The others start a private D-Bus with a fake notification
 * server and check the real desktop centre, both the calls it makes and the clicks it reports
 * back. The installed centre, the click handler and the NoSounds option are shared by the whole
 * process, so each is put back once a test is done with it.
 */
#include "services/notify/Toast.h"

#include "services/options/ProgramOptions.h"
#include "tests/services/support/PrivateBus.h"
#include "tests/services/support/RecordingNotifications.h"
#include "tests/support/ScopedInstall.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

// Fails on each notification, to show that the error does not reach the caller of
// ShowToastNotification.
class ThrowingCenter : public INotificationCenter
{
public:
    void Present(const TToastNotification&) override { throw std::runtime_error("no server"); }
};

class ToastTest : public ::testing::Test
{
protected:
    // Takes the default from a fresh options object, so the tests need not know which value it is.
    void TearDown() override { ProgramOptions.NoSounds = TProgramOptions().NoSounds; }
    // Filled by the RecordingCenter through a reference. As a member of the fixture it outlives
    // the centre, which is local to the test.
    std::vector<TToastNotification> m_shown;
};

TEST_F(ToastTest, ShowsTheTrimmedTextUnderTheProgramsName)
{
    test::TScopedInstall center(SetNotificationCenter, std::make_unique<test::RecordingCenter>(m_shown));
    // The option is read at each call, so the first notification has sound and the second, shown
    // after the switch, has none.
    ProgramOptions.NoSounds = false;
    ShowToastNotification(QStringLiteral("\t  Copied.\r\n"));
    ProgramOptions.NoSounds = true;
    ShowToastNotification(QStringLiteral("Second"));
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[0].AlertBody, QStringLiteral("Copied."));
    EXPECT_EQ(m_shown[0].Title, QStringLiteral("Sentrova Vault 19"));
    EXPECT_TRUE(m_shown[0].Name.startsWith(QStringLiteral("SentrovaVault18")));
    bool number = false;
    // The prefix checked above is 15 characters long. All that follows must parse as one number,
    // so a stray character there would make the check fail.
    m_shown[0].Name.mid(15).toLongLong(&number);
    EXPECT_TRUE(number);
    EXPECT_TRUE(m_shown[0].SoundEnabled);
    EXPECT_FALSE(m_shown[1].SoundEnabled);
}

TEST_F(ToastTest, WithoutACentreOrWithAFailingOneNothingHappens)
{
    // No centre is installed at this point; the next lines try the failing one.
    EXPECT_NO_THROW(ShowToastNotification(QStringLiteral("x")));
    test::TScopedInstall center(SetNotificationCenter, std::make_unique<ThrowingCenter>());
    EXPECT_NO_THROW(ShowToastNotification(QStringLiteral("x")));
}

// A stand-in for the desktop's notification server on a private bus.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct TCall
    {
        QString App, Summary, Body;
        QStringList Actions;
        QVariantMap Hints;
    };
    std::vector<TCall> Calls;

public slots:
    // The parameters must match the Notify method of the desktop notification interface in number,
    // order and type, or D-Bus finds no slot to call. The unnamed ones are the identifier to
    // replace, the icon and the time-out, which the tests do not look at.
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int)
    {
        Calls.push_back({app, summary, body, actions, hints});
        // Taken after the push, so identifiers run 1, 2, 3 in the order of the calls. The click
        // test relies on these numbers.
        return uint(Calls.size());
    }
};

// A private session bus for one test: started by the fixture, ended with it.
class PrivateBus : public ToastTest
{
protected:
    void SetUp() override
    {
        int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        // Made once and kept for the rest of the process, and only if there is none yet, since Qt
        // allows just one application object.
        static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
        (void)app;
        ASSERT_TRUE(m_bus.Start());
        m_address = m_bus.Address();
    }
    void TearDown() override
    {
        // Named connections live on in Qt after the objects that refer to them are gone. Left
        // open, the next test would be handed the old connection to a bus that has ended. The
        // first name is used by the tests, the second by the desktop centre.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("sv-notifications"));
        // The override hides the base version, so the sound option is reset only through this
        // call.
        ToastTest::TearDown();
    }
    template <class Condition>
    static bool WaitFor(Condition condition)
    {
        return test::TPrivateBus::WaitFor(condition);
    }

    test::TPrivateBus m_bus;
    QString m_address;
};

TEST_F(PrivateBus, AClickOnATaggedNotificationReportsItsTagOnce)
{
    QDBusConnection server = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-server"));
    ASSERT_TRUE(server.isConnected());
    FakeNotificationServer fake;
    // The object is exported before the service name is taken, so a call that finds the name also
    // finds the object.
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    std::vector<int> clicks;
    // The handler that was set before is kept and put back at the end. The list of clicks is
    // local, so this handler must not outlive the test.
    const auto previous = SetNotificationClickHandler([&clicks](int tag) { clicks.push_back(tag); });
    {
        test::TScopedInstall center(SetNotificationCenter,
                                    CreateDesktopNotificationCenter(QStringLiteral("Sentrova Vault 19"), m_address));
        ShowToastNotification(QStringLiteral("plain"));
        ShowToastNotification(QStringLiteral("clean up"), -4);
        ShowToastNotification(QStringLiteral("restore"), 3);
        ASSERT_TRUE(WaitFor([&] { return fake.Calls.size() == 3; }));
        // A notification without a tag offers no action. One with a tag offers the pair of key
        // "default" and an empty label.
        EXPECT_TRUE(fake.Calls[0].Actions.isEmpty());
        EXPECT_EQ(fake.Calls[1].Actions, (QStringList{QStringLiteral("default"), QString()}));
        // One more round trip on the centre's connection: the replies with the identifiers are in by then.
        QDBusConnection client(QStringLiteral("sv-notifications"));
        client.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                   QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        // Hands out events that are still queued, so the replies are dealt with before the first
        // signal is sent.
        QCoreApplication::processEvents();
        const auto signal = [&server](uint id, const QString& action) {
            QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                              QStringLiteral("org.freedesktop.Notifications"),
                                                              QStringLiteral("ActionInvoked"));
            // The signal carries the notification's identifier, then the key of the action.
            message << id << action;
            server.send(message);
        };
        signal(1, QStringLiteral("default")); // the untagged one
        signal(2, QStringLiteral("other"));
        signal(2, QStringLiteral("default"));
        signal(2, QStringLiteral("default")); // reported once only
        signal(3, QStringLiteral("default"));
        // The signals come in order: once the last one is in, so are the others.
        ASSERT_TRUE(WaitFor([&] { return clicks.size() >= 2; }));
        // Identifier 2 belongs to tag -4 and identifier 3 to tag 3. If the second click on 2
        // counted as well, the list would begin with -4, -4.
        EXPECT_EQ(clicks, (std::vector<int>{-4, 3}));
    }
    SetNotificationClickHandler(previous);
}

TEST_F(PrivateBus, TheDesktopCentreCallsTheNotificationServer)
{
    const QString& address = m_address;

    {
        QDBusConnection server = QDBusConnection::connectToBus(address, QStringLiteral("fake-server"));
        ASSERT_TRUE(server.isConnected());
        FakeNotificationServer fake;
        ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                          QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));

        // Declared after the fake server, so it goes first and the server is still there while the
        // centre is taken down.
        test::TScopedInstall center(SetNotificationCenter,
                                    CreateDesktopNotificationCenter(QStringLiteral("Sentrova Vault 19"), address));
        ASSERT_NE(NotificationCenter(), nullptr);
        ProgramOptions.NoSounds = true;
        // The blanks at both ends are trimmed, and the markup characters must arrive escaped so
        // the desktop shows them as text: "<b>" becomes "&lt;b&gt;" and "&" becomes "&amp;".
        ShowToastNotification(QStringLiteral(" <b>Saved</b> & done "));

        const QDeadlineTimer deadline(10000);
        // The fake server lives on this thread, so its slot runs only while events are processed
        // here. The loop gives up after ten seconds.
        while (fake.Calls.empty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_EQ(fake.Calls.size(), 1u);
        EXPECT_EQ(fake.Calls[0].App, QStringLiteral("Sentrova Vault 19"));
        EXPECT_EQ(fake.Calls[0].Summary, QStringLiteral("Sentrova Vault 19"));
        EXPECT_EQ(fake.Calls[0].Body, QStringLiteral("&lt;b&gt;Saved&lt;/b&gt; &amp; done"));
        // The NoSounds option reaches the desktop as this hint.
        EXPECT_TRUE(fake.Calls[0].Hints.value(QStringLiteral("suppress-sound")).toBool());
    }
}

} // namespace
} // namespace sv

#include "ToastTest.moc"
