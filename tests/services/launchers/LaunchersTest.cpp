/*
 * Checks which program, arguments and standard input the launchers build from an entry, without
 * running the clients. The fixture installs a recording starter and fake desktop windows, so a
 * launch ends up in started and typed text in typed; tests then call the request's callbacks by
 * hand to play the start and end of the process. One test puts the real starter back and runs
 * programs through the event loop. The last suite stands apart and checks which files count as
 * executable.
 */
#include "services/launchers/Launchers.h"
#include "services/launchers/ExecutableTypes.h"
#include "services/launchers/ProcessStarter.h"

#include "core/model/Info2Item.h"
#include "services/desktop/DesktopWindows.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Keeps the last request, callbacks included, in an optional owned by the test, which must outlive
// this object. Nothing runs, so OnStarted and OnFinished fire only when a test calls them.
class TRecordingStarter : public IProcessStarter
{
public:
    explicit TRecordingStarter(std::optional<TProcessRequest>& last) : m_last(last) {}
    void Start(TProcessRequest request) override { m_last = std::move(request); }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        m_last = TProcessRequest{program, arguments, {}, {}, {}};
        return true;
    }

private:
    std::optional<TProcessRequest>& m_last;
};

struct TTyped
{
    TWindowHandle Window;
    QString Text;
};

// Knows one window: process 4242 owns window 77, and other ids have none. Typed text is collected
// in the test's vector instead of being sent.
class TFakeWindows : public IDesktopWindows
{
public:
    explicit TFakeWindows(std::vector<TTyped>& typed) : m_typed(typed) {}
    std::optional<TWindowHandle> FindProcessWindow(std::int64_t processId) override
    {
        return processId == 4242 ? std::optional<TWindowHandle>(77) : std::nullopt;
    }
    bool TypeTextIntoWindow(TWindowHandle window, const QString& text) override
    {
        m_typed.push_back({window, text});
        return true;
    }
    std::optional<TWindowHandle> ForegroundWindow() override { return std::nullopt; }
    QStringList ListTopLevelWindows() override { return {}; }

private:
    std::vector<TTyped>& m_typed;
};

class Launchers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Password files are expected below this directory, so it must be set before a launch.
        qputenv("XDG_RUNTIME_DIR", runtime.Path().toLocal8Bit());
        test::EnsureCoreApplication();
    }

    void MakeEntry(TInfoClass infoClass, const QString& address, const QString& login, const QString& password)
    {
        entry.SetInfoClass(infoClass);
        entry.SetURL(address);
        entry.SetLogin(login);
        entry.SetPass(password);
    }
    // The index has a meaning per entry class. For the terminal 0 is the protocol, 1 the key file,
    // 2 its password and 3 the port; for remote support 0 is the mode.
    void SetField(qsizetype index, const QString& value) { entry.GetFields()[index]->SetValue(value); }

    // The marker makes a comparison fail with readable output when nothing was started, where
    // reading the empty optional would be undefined.
    QStringList Arguments() const { return started ? started->Arguments : QStringList{QStringLiteral("<none>")}; }

    test::TempDir runtime;
    TInfo2Item entry;
    // Declared before the two installs, whose fakes hold references to started and typed. Members
    // are destroyed in reverse order, so the installs end first.
    std::optional<TProcessRequest> started;
    std::vector<TTyped> typed;
    test::TScopedInstall<IProcessStarter> starterInstall{SetProcessStarter,
                                                         std::make_unique<TRecordingStarter>(started)};
    test::TScopedInstall<IDesktopWindows> windowsInstall{SetDesktopWindows, std::make_unique<TFakeWindows>(typed)};
    test::TRecordingMessageBoxes boxes;
};

QString FileText(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
}

TEST_F(Launchers, TerminalGetsThePasswordInAPrivateFileRemovedWhenItEnds)
{
    MakeEntry(icPuTTy, "host.example", "alice", "pa\"ss word");
    LaunchPuTTY(entry);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->Program, kTerminalProgram);
    const QStringList arguments = Arguments();
    const qsizetype pwfile = arguments.indexOf("-pwfile");
    ASSERT_GE(pwfile, 0);
    ASSERT_LT(pwfile + 1, arguments.size());
    EXPECT_EQ(arguments.mid(0, pwfile), (QStringList{"-ssh", "host.example", "-l", "alice"}));
    for (const QString& argument : arguments)
        EXPECT_FALSE(argument.contains("pa\"ss")) << "password on the command line";

    const QString passwordFile = arguments[pwfile + 1];
    EXPECT_TRUE(passwordFile.startsWith(runtime.Path()));
    // Qt uses one hex digit each for owner, user, group and others, hence the hexadecimal mask.
    // Group and others must be zero; the user bits repeat the owner's because the test runs as the
    // file's owner.
    EXPECT_EQ(QFileInfo(passwordFile).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(FileText(passwordFile), "pa\"ss word");
    EXPECT_FALSE(started->OnStarted) << "nothing is typed for ssh";

    ASSERT_TRUE(started->OnFinished);
    started->OnFinished();
    EXPECT_FALSE(QFile::exists(passwordFile));
}

TEST_F(Launchers, TerminalUsesThePortAndTheKeyWithItsOwnPassword)
{
    MakeEntry(icPuTTy, "srv", "bob", "entry password");
    const QString keyFile = runtime.Write("id.ppk", "key");
    SetField(1, keyFile);
    SetField(2, "key password");
    SetField(3, "2222");
    entry.ParamStr = R"(-X -o "with blank")";
    LaunchPuTTY(entry);

    const QStringList arguments = Arguments();
    // Nine arguments up to -pwfile, its file at index 9, then three from ParamStr, where the
    // quotes keep "with blank" together: 13 in all.
    ASSERT_EQ(arguments.size(), 13) << arguments.join(' ').toStdString();
    EXPECT_EQ(arguments.mid(0, 9), (QStringList{"-ssh", "srv", "-l", "bob", "-P", "2222", "-i", keyFile, "-pwfile"}));
    EXPECT_EQ(FileText(arguments[9]), "key password");
    EXPECT_EQ(arguments.mid(10), (QStringList{"-X", "-o", "with blank"}));
    started->OnFinished();
}

TEST_F(Launchers, TerminalWithoutAnExistingKeyFileSendsTheEntryPassword)
{
    MakeEntry(icPuTTy, "srv", "bob", "entry password");
    // The path is set but no such file exists, so both -i and the key password are dropped. What
    // remains is -ssh srv -l bob -pwfile and the file, six arguments.
    SetField(1, runtime.File("missing.ppk"));
    SetField(2, "key password");
    LaunchPuTTY(entry);
    const QStringList arguments = Arguments();
    EXPECT_FALSE(arguments.contains("-i"));
    ASSERT_EQ(arguments.size(), 6);
    EXPECT_EQ(FileText(arguments[5]), "entry password");
    started->OnFinished();
}

TEST_F(Launchers, TerminalTypesThePasswordForOtherProtocolsAfterItsWindowAppears)
{
    MakeEntry(icPuTTy, "srv", "bob", "telnet secret");
    SetField(0, "1");
    // A usable key file and its password are set on purpose, to show that neither replaces the
    // entry password outside ssh.
    SetField(1, runtime.Write("id.ppk", "key"));
    SetField(2, "key password");
    LaunchPuTTY(entry);
    const QStringList arguments = Arguments();
    EXPECT_EQ(arguments.mid(0, 4), (QStringList{"-telnet", "srv", "-l", "bob"}));
    EXPECT_FALSE(arguments.contains("-pwfile")) << "no key password outside ssh";
    ASSERT_TRUE(started->OnStarted);

    // The id must be 4242, the one for which the fake finds a window. Typing is deferred to the
    // event loop, so nothing may be typed on return, and the loop below processes events until
    // text arrives or five seconds pass.
    started->OnStarted(4242);
    EXPECT_TRUE(typed.empty()) << "typed before the client had time to show its window";
    const QDeadlineTimer deadline(5000);
    while (typed.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].Window, 77u);
    EXPECT_EQ(typed[0].Text, "telnet secret");
}

TEST_F(Launchers, AddressesThatLookLikeOptionsAreRefused)
{
    // A leading dash could make the client read the address as one of its options. The launch is
    // refused with a message before anything reaches the starter.
    MakeEntry(icPuTTy, "-oProxyCommand=touch /tmp/x", "bob", "p");
    LaunchPuTTY(entry);
    EXPECT_FALSE(started);
    EXPECT_EQ(boxes.Texts().size(), 1);

    entry.SetInfoClass(icRDP);
    LaunchRemoteDesktop(entry);
    EXPECT_FALSE(started);
}

TEST_F(Launchers, RemoteDesktopReadsThePasswordFromStandardInput)
{
    MakeEntry(icRDP, "srv01:3390", "CORP\\alice", "rdp secret");
    entry.ParamStr = "/f /sound:sys:alsa";
    LaunchRemoteDesktop(entry);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->Program, kRemoteDesktopProgram);
    // The login is split at the backslash into /u: and /d:, the port stays part of /v:, and the
    // entry's own parameters come first. The password appears only on standard input.
    EXPECT_EQ(Arguments(),
              (QStringList{"/f", "/sound:sys:alsa", "/v:srv01:3390", "/u:alice", "/d:CORP", "/from-stdin"}));
    EXPECT_EQ(started->StandardInput, "rdp secret\n");
}

TEST_F(Launchers, RemoteDesktopWithoutDomainAnswersItsPromptEmpty)
{
    MakeEntry(icRDP, "srv01", "alice", "rdp secret");
    LaunchRemoteDesktop(entry);
    EXPECT_EQ(Arguments(), (QStringList{"/v:srv01", "/u:alice", "/from-stdin"}));
    // Without /d: the client asks for the domain first, so an empty line has to precede the
    // password.
    EXPECT_EQ(started->StandardInput, "\nrdp secret\n");
}

// The real starter, with programs every system has.
TEST_F(Launchers, StarterReportsStartAndEndAndProgramsThatCannotStart)
{
    // Takes the recorder out, so ProcessStarter() below returns the one that runs programs.
    SetProcessStarter(nullptr);
    // Start and end are reported through the event loop, so waiting has to process events; a plain
    // sleep would not deliver them. It gives up after ten seconds and returns the condition's last
    // value.
    auto wait = [](const std::function<bool()>& done) {
        const QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    };

    qint64 processId = 0;
    int finished = 0;
    TProcessRequest request;
    request.Program = QStringLiteral("true");
    request.StandardInput = "ignored input\n";
    request.OnStarted = [&](qint64 id) { processId = id; };
    request.OnFinished = [&] { ++finished; };
    ProcessStarter().Start(std::move(request));
    EXPECT_TRUE(wait([&] { return finished == 1; }));
    EXPECT_GT(processId, 0);
    EXPECT_TRUE(boxes.Texts().isEmpty());

    TProcessRequest missing;
    missing.Program = runtime.File("no-such-program");
    missing.OnFinished = [&] { ++finished; };
    ProcessStarter().Start(std::move(missing));
    EXPECT_TRUE(wait([&] { return finished == 2; })) << "a password file must go also when nothing started";
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains("no-such-program"));
}

struct TRemoteSupportCase
{
    const char* Mode;
    QStringList Expected;
};

class RemoteSupportModes : public Launchers, public ::testing::WithParamInterface<TRemoteSupportCase>
{};

TEST_P(RemoteSupportModes, PartnerWithoutBlanksAndTheMode)
{
    // Blanks are removed, so 123 456 789 becomes 123456789. Of the modes tried, only 1 and 2 add
    // -m; an empty one, 0 and 7 leave it out.
    MakeEntry(icTeamViewer, "123 456 789", "", "tv secret");
    SetField(0, GetParam().Mode);
    LaunchTeamViewer(entry);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->Program, kRemoteSupportProgram);
    EXPECT_EQ(Arguments(), GetParam().Expected);
    EXPECT_TRUE(started->StandardInput.isEmpty());
    ASSERT_EQ(boxes.Texts().size(), 1) << "the user is told that the password is not passed";
}

INSTANTIATE_TEST_SUITE_P(Modes, RemoteSupportModes,
                         ::testing::Values(TRemoteSupportCase{"", {"-i", "123456789"}},
                                           TRemoteSupportCase{"0", {"-i", "123456789"}},
                                           TRemoteSupportCase{"1", {"-i", "123456789", "-m", "fileTransfer"}},
                                           TRemoteSupportCase{"2", {"-i", "123456789", "-m", "vpn"}},
                                           TRemoteSupportCase{"7", {"-i", "123456789"}}));

struct TExecutableCase
{
    const char* Name;
    const char* Content;
    bool Runnable;
};

class ExecutableTypes : public ::testing::TestWithParam<TExecutableCase>
{};

TEST_P(ExecutableTypes, ProgramsAndScriptsAreNamedAndOtherFilesAreNot)
{
    test::TempDir dir;
    const QString path = dir.Write(QString::fromLatin1(GetParam().Name), QByteArray(GetParam().Content));
    EXPECT_EQ(!ExecutableTypeName(path).isEmpty(), GetParam().Runnable) << ExecutableTypeName(path).toStdString();
}

// Name and content vary together. The app.jad case sits next to app.jar to show that a similar
// extension is not enough.
INSTANTIATE_TEST_SUITE_P(Files, ExecutableTypes,
                         ::testing::Values(TExecutableCase{"run.sh", "#!/bin/sh\necho hi\n", true},
                                           TExecutableCase{"tool.py", "print('hi')\n", true},
                                           TExecutableCase{"app.desktop", "[Desktop Entry]\nExec=x\n", true},
                                           TExecutableCase{"page.js", "alert(1);\n", true},
                                           TExecutableCase{"app.jar", "PK\x03\x04", true},
                                           TExecutableCase{"print.ps", "%!PS-Adobe-3.0\n", true},
                                           TExecutableCase{"notes.txt", "plain words\n", false},
                                           TExecutableCase{"app.jad", "MIDlet-Name: x\n", false}),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             // Test names may not contain a dot, so run.sh becomes run_sh.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace
} // namespace sv
