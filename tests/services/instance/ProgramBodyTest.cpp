// The program body in real processes: a first instance of the fake program, then second starts.
#include "tests/services/instance/QStringPrinting.h"
#include "tests/support/TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <unistd.h>

namespace sv {
namespace {

// The macro has to expand to a string literal, the path of the executable that the tests start.
const QString kFakeProgram = QStringLiteral(SV_FAKE_PROGRAM);

// A private home and runtime folder per test, so that each test has an instance of its own.
class TSession
{
public:
    TSession()
    {
        for (const char* folder : {"home", "config", "data", "run"})
            QDir().mkpath(m_dir.File(QString::fromLatin1(folder)));
        // Starts from the environment of the test run, because the program may need its library
        // paths, and then replaces what would tie it to the real session.
        m_environment = QProcessEnvironment::systemEnvironment();
        // Variables set for the test run itself must not reach the program: a display would change
        // the instance name, and the two switches would make the fake window refuse or fail.
        m_environment.remove(QStringLiteral("DISPLAY"));
        m_environment.remove(QStringLiteral("SV_FAKE_REFUSE"));
        m_environment.remove(QStringLiteral("SV_FAKE_ABORT"));
        // The offscreen platform lets the program create its window on a machine without a
        // display.
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("HOME"), m_dir.File(QStringLiteral("home")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.File(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.File(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.File(QStringLiteral("run")));
    }

    QString Folder() const { return m_dir.Path(); }
    // A process receives a copy when it is started, so a change made through this reference
    // reaches later starts and not the running ones.
    QProcessEnvironment& Environment() { return m_environment; }

    // A second start: it must end by itself with exit code 0.
    void SecondStart(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(kFakeProgram, arguments);
        // A failed assertion leaves this function but not the calling test, which goes on to its
        // own checks.
        ASSERT_TRUE(process.waitForFinished(60000)) << "the second start did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        // The fake program prints a line when its window is created and another when its event
        // loop first serves a timer. Empty output rules out both.
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray()) << "a second start created a window";
    }

private:
    test::TempDir m_dir;
    QProcessEnvironment m_environment;
};

// The first instance and the lines it has written.
class TFirstInstance
{
public:
    TFirstInstance(const TSession& session, const QStringList& arguments = {})
    {
        // The cast is needed because Environment has no const form; the environment is only copied
        // here. The constructor does not wait for the program, so a test calls WaitUntilReady
        // before it relies on the instance.
        m_process.setProcessEnvironment(const_cast<TSession&>(session).Environment());
        m_process.start(kFakeProgram, arguments);
    }
    ~TFirstInstance()
    {
        // Ends the program without an orderly shutdown. The wait makes sure it is gone before the
        // next start in the same session.
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    // The next line, or an empty text when none comes in time.
    QString NextLine(int milliseconds = 30000)
    {
        // One deadline covers the whole loop, since output may arrive in pieces that do not yet
        // make up a line. The wait is at least 1 millisecond, also when the deadline runs out
        // between the check and the call.
        const QDeadlineTimer deadline(milliseconds);
        while (!m_process.canReadLine() && !deadline.hasExpired())
            if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                break;
        // Also reached when the wait failed because the program ended, and a complete line that is
        // already buffered is still returned then.
        return m_process.canReadLine() ? QString::fromUtf8(m_process.readLine()).trimmed() : QString();
    }

    // Reads up to the line "ready <server>" and returns the lines before it.
    QStringList WaitUntilReady()
    {
        QStringList before;
        // NextLine returns an empty text on timeout, which ends the loop and leads to the failure
        // below.
        for (QString line = NextLine(); !line.isEmpty(); line = NextLine()) {
            if (line.startsWith(QStringLiteral("ready "))) {
                // "ready " has six characters, and the rest of the line is the server name. Until
                // this point ServerName is empty.
                m_serverName = line.mid(6);
                return before;
            }
            before << line;
        }
        // The function returns a value, so a fatal assertion cannot be used. The failure is
        // recorded with the lines read so far, and the test goes on.
        ADD_FAILURE() << "the first instance never became ready: " << before.join(u'|').toStdString();
        return before;
    }

    QString ServerName() const { return m_serverName; }
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
    QString m_serverName;
};

QString CommandLineLine(const QString& text)
{
    // The same hex form that the fake window prints. It keeps the line breaks inside the text from
    // splitting the output into several lines.
    return QStringLiteral("command-line ") + QString::fromLatin1(text.toUtf8().toHex());
}

class ProgramBody : public ::testing::Test
{
protected:
    TSession Session;
};

TEST_F(ProgramBody, ExistingFileIsHandedOverWithItsArguments)
{
    TFirstInstance first(Session);
    // The second start needs a listening server, and the ready line comes once the instance's
    // message loop is running.
    first.WaitUntilReady();
    const QString file = Session.Folder() + QStringLiteral("/a.vltd");
    // The file must exist: for a missing one the second start sends command 0, as the MissingFile
    // case below shows.
    QFile(file).open(QIODevice::WriteOnly);
    Session.SecondStart({file, QStringLiteral("-entry:ABC")});
    EXPECT_EQ(first.NextLine(), CommandLineLine(file + QStringLiteral("\r\n-entry:ABC\r\n")));
}

TEST_F(ProgramBody, AddressOfTwoThousandCharactersArrivesWhole)
{
    TFirstInstance first(Session);
    first.WaitUntilReady();
    const QString address = QStringLiteral("https://example.org/") + QString(2000, u'x');
    Session.SecondStart({address});
    EXPECT_EQ(first.NextLine(), CommandLineLine(address + QStringLiteral("\r\n")));
}

struct TCommandCase
{
    const char* Name;
    QStringList Arguments;
    int Command;
};

class InstanceCommands : public ProgramBody, public ::testing::WithParamInterface<TCommandCase>
{};

TEST_P(InstanceCommands, ReachTheFirstInstance)
{
    TFirstInstance first(Session);
    first.WaitUntilReady();
    Session.SecondStart(GetParam().Arguments);
    EXPECT_EQ(first.NextLine(), QStringLiteral("instance-command %1").arg(GetParam().Command));
}

// Without a usable argument the second start still reports itself, with command 0.
INSTANTIATE_TEST_SUITE_P(Arguments, InstanceCommands,
                         ::testing::Values(TCommandCase{"Lock", {"-lock"}, 1}, TCommandCase{"Unlock", {"-unlock"}, 2},
                                           TCommandCase{"Nothing", {}, 0},
                                           TCommandCase{"MissingFile", {"/no/such/file.vltd"}, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ProgramBody, RefusedHandOverStillEndsTheSecondStart)
{
    // Must be set before the first instance starts, as that is the process that reads it.
    Session.Environment().insert(QStringLiteral("SV_FAKE_REFUSE"), QStringLiteral("1"));
    TFirstInstance first(Session);
    first.WaitUntilReady();
    // SecondStart itself checks for exit code 0, so a refusal must not turn into an error of the
    // second process.
    Session.SecondStart({QStringLiteral("svlink://host/x")});
    EXPECT_EQ(first.NextLine(),
              QStringLiteral("refused-command-line ") + QString::fromLatin1(QByteArray("svlink://host/x\r\n").toHex()));
}

// A raw peer that bypasses the second start's checks and prints the answer it got; launcher runs it
// (as another user) when given.
QString SendRawFrame(const QProcessEnvironment& environment, const QStringList& launcher, const QString& program,
                     const QString& server, const QStringList& frame)
{
    QStringList command = launcher;
    command << program << QStringLiteral("--send-frame") << server << frame;
    QProcess process;
    process.setProcessEnvironment(environment);
    // takeFirst gives the program to run: the launcher if there is one, else the peer program. The
    // list is passed by reference, so start receives it without that first element.
    process.start(command.takeFirst(), command);
    EXPECT_TRUE(process.waitForFinished(60000));
    // Error output is joined in so that a message from the launcher shows up in a failed check.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

TEST_F(ProgramBody, FrameOverSixtyFourKibibytesIsRefused)
{
    TFirstInstance first(Session);
    first.WaitUntilReady();
    // 70 * 1024 is 71680 bytes, above the limit of 65536. The peer sends them as a command line
    // frame with the true length.
    EXPECT_EQ(SendRawFrame(Session.Environment(), {}, kFakeProgram, first.ServerName(),
                           {QStringLiteral("1"), QString::number(70 * 1024)}),
              QStringLiteral("answer 0"));
    Session.SecondStart({QStringLiteral("-unlock")});
    // The next line is the unlock command, which shows that the server went on working and that
    // the large text was not reported before it.
    EXPECT_EQ(first.NextLine(), QStringLiteral("instance-command 2"));
}

TEST_F(ProgramBody, PeerOfAnotherUserIsRefused)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || setpriv.isEmpty())
        GTEST_SKIP() << "changing to another uid needs root and setpriv; euid " << ::geteuid() << ", setpriv "
                     << (setpriv.isEmpty() ? "missing" : "found");
    TFirstInstance first(Session);
    first.WaitUntilReady();
    // Let the other user reach the socket and run a copy of the peer program.
    const QString program = Session.Folder() + QStringLiteral("/peer");
    ASSERT_TRUE(QFile::copy(kFakeProgram, program));
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther |
                      QFile::ReadGroup | QFile::ExeGroup;
    // Opens the folders from the one that holds the socket up to the session folder itself, and
    // stops at the first path outside it. Without search permission on each of them the other user
    // could not reach the socket.
    for (QString folder = QFileInfo(first.ServerName()).path(); folder.startsWith(Session.Folder());
         folder = QFileInfo(folder).path())
        QFile::setPermissions(folder, open);
    QFile::setPermissions(program, open);
    // Connecting to a Unix socket needs write permission on it. With that given, the file modes no
    // longer keep the peer out and the server has to refuse it by its user.
    QFile::setPermissions(first.ServerName(), open | QFile::WriteOther | QFile::WriteGroup);
    // The frame is a valid lock command: kind 2 with one payload byte of value 1. For the server's
    // own user it would be carried out.
    const QString answer = SendRawFrame(Session.Environment(),
                                        {setpriv, QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                         QStringLiteral("--clear-groups")},
                                        program, first.ServerName(), {QStringLiteral("2"), QStringLiteral("1")});
    // "answer none" means that the connection was made and no answer byte came. A socket out of
    // reach would print "connect-failed" instead, and the check would fail.
    EXPECT_TRUE(answer.contains(QStringLiteral("answer none"))) << answer.toStdString();
    // Our own user still gets through, and the refused lock never arrived before it.
    Session.SecondStart({QStringLiteral("-unlock")});
    EXPECT_EQ(first.NextLine(), QStringLiteral("instance-command 2"));
}

TEST_F(ProgramBody, LockOfADeadInstanceIsTakenOver)
{
    {
        TFirstInstance crashed(Session);
        crashed.WaitUntilReady();
        // Killing leaves the program no chance to remove its lock or its socket, so the next start
        // finds whatever remains of them.
        crashed.Process().kill();
        crashed.Process().waitForFinished(10000);
    }
    TFirstInstance first(Session);
    first.WaitUntilReady();
    Session.SecondStart({QStringLiteral("-lock")});
    EXPECT_EQ(first.NextLine(), QStringLiteral("instance-command 1"));
}

TEST_F(ProgramBody, OtherDisplayHasAnInstanceOfItsOwn)
{
    Session.Environment().insert(QStringLiteral("DISPLAY"), QStringLiteral(":5"));
    TFirstInstance first(Session);
    first.WaitUntilReady();
    // The first instance keeps the display it was started with. This value is normalised to ":6",
    // which differs from ":5", so the second process must become an instance of its own although
    // both share one runtime folder.
    Session.Environment().insert(QStringLiteral("DISPLAY"), QStringLiteral("localhost:6.0"));
    TFirstInstance second(Session);
    second.WaitUntilReady();
    EXPECT_NE(first.ServerName(), second.ServerName());
}

class DelayArguments : public ProgramBody, public ::testing::WithParamInterface<const char*>
{};

// Without a wait the window comes before the loop serves anything; with one, events are served first.
TEST_P(DelayArguments, OutsideOneToThreeHundredStartAtOnce)
{
    TFirstInstance first(Session, {QStringLiteral("-delay"), QString::fromUtf8(GetParam())});
    // The timer behind "event-served" is set when the application starts but fires only in a
    // running event loop. If the window line comes first, no loop ran before the window was
    // created.
    EXPECT_EQ(first.WaitUntilReady(), (QStringList{QStringLiteral("window-created"), QStringLiteral("event-served")}));
}

INSTANTIATE_TEST_SUITE_P(Values, DelayArguments, ::testing::Values("0", "-5", "abc", "301"), [](const auto& info) {
    // A test name cannot hold a minus sign, so "-5" gets a name in letters.
    const std::string value = info.param;
    return value == "-5" ? std::string("Minus5") : value;
});

TEST_F(ProgramBody, DelayServesEventsBeforeTheWindowComes)
{
    TFirstInstance first(Session, {QStringLiteral("-delay"), QStringLiteral("2")});
    // The reverse of the order above: the wait runs an event loop, so the timer fires before the
    // window exists.
    EXPECT_EQ(first.WaitUntilReady(), (QStringList{QStringLiteral("event-served"), QStringLiteral("window-created")}));
}

TEST_F(ProgramBody, EndOfSessionDuringTheDelayEndsWithoutAWindow)
{
    TFirstInstance first(Session, {QStringLiteral("-delay"), QStringLiteral("300")});
    // This line shows that the program is already waiting in its event loop, so the signal sent
    // next arrives during the delay and not during start-up.
    ASSERT_EQ(first.NextLine(), QStringLiteral("event-served"));
    first.Process().terminate();
    ASSERT_TRUE(first.Process().waitForFinished(30000));
    // Nothing was printed after the line read above, so no window was created on the way out.
    EXPECT_EQ(first.Process().readAllStandardOutput(), QByteArray());
    // The lock it held does not keep the next start out.
    TFirstInstance next(Session);
    next.WaitUntilReady();
}

TEST_F(ProgramBody, SecondStartTalksOnlyToItsOwnProgram)
{
    TFirstInstance first(Session);
    first.WaitUntilReady();
    const QString copy = Session.Folder() + QStringLiteral("/other-program");
    // The copy has the same content but another path, and so counts as another program.
    ASSERT_TRUE(QFile::copy(kFakeProgram, copy));
    QProcess other;
    other.setProcessEnvironment(Session.Environment());
    other.start(copy, {QStringLiteral("-lock")});
    ASSERT_TRUE(other.waitForFinished(60000));
    // The other program ends normally although its command goes nowhere.
    EXPECT_EQ(other.exitCode(), 0);
    Session.SecondStart({QStringLiteral("-unlock")});
    // Had the lock of the copy been accepted, "instance-command 1" would have been read here
    // first.
    EXPECT_EQ(first.NextLine(), QStringLiteral("instance-command 2"));
}

TEST_F(ProgramBody, OtherProgramsLearnWhetherTheInstanceRuns)
{
    // Starts the fake program in the mode that asks whether an instance runs, with the environment
    // of the session, so the question concerns the same instance name.
    const auto ask = [this] {
        QProcess process;
        process.setProcessEnvironment(Session.Environment());
        process.start(kFakeProgram, {QStringLiteral("--is-running")});
        EXPECT_TRUE(process.waitForFinished(60000));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(ask(), QStringLiteral("not running"));
    {
        TFirstInstance first(Session);
        first.WaitUntilReady();
        EXPECT_EQ(ask(), QStringLiteral("running"));
        // Asking took nothing from the instance.
        Session.SecondStart({QStringLiteral("-lock")});
        EXPECT_EQ(first.NextLine(), QStringLiteral("instance-command 1"));
    }
    // The instance was killed at the end of the scope. The answer must follow the living process
    // and not the files it may have left.
    EXPECT_EQ(ask(), QStringLiteral("not running"));
}

TEST_F(ProgramBody, AbortedMainWindowEndsTheProgramAndFreesTheInstance)
{
    Session.Environment().insert(QStringLiteral("SV_FAKE_ABORT"), QStringLiteral("1"));
    {
        TFirstInstance aborted(Session);
        ASSERT_TRUE(aborted.Process().waitForFinished(30000));
        // Without a main window the program ends with code 1. The empty output shows that it did
        // not enter its event loop either, as the timer line is missing.
        EXPECT_EQ(aborted.Process().exitCode(), 1);
        EXPECT_EQ(aborted.Process().readAllStandardOutput(), QByteArray());
    }
    Session.Environment().remove(QStringLiteral("SV_FAKE_ABORT"));
    // In the same session, so this start can become ready only if the aborted one no longer holds
    // the instance.
    TFirstInstance first(Session);
    first.WaitUntilReady();
}

TEST_F(ProgramBody, DelayedSecondStartChangesNothing)
{
    TFirstInstance first(Session);
    first.WaitUntilReady();
    // SecondStart expects a normal end without output, so the delay must not lead to a window of
    // its own.
    Session.SecondStart({QStringLiteral("-delay"), QStringLiteral("10")});
    Session.SecondStart({QStringLiteral("-lock")});
    // A second start without arguments sends command 0. The delayed one must send nothing, so the
    // first line to arrive is the lock.
    EXPECT_EQ(first.NextLine(), QStringLiteral("instance-command 1"));
}

} // namespace
} // namespace sv
