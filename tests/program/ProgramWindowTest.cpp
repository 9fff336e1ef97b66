#include "tests/support/HugePageAreas.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

namespace sv {
namespace {

// One application on the real X server, to grab the program's window.
void EnsureDesktopApplication()
{
    static int argc = 1;
    static char name[] = "test_program";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        new QGuiApplication(argc, argv);
    }
}

// The program in a world of its own: empty home, configuration, data and runtime folders.
class RunningProgram
{
public:
    RunningProgram()
    {
        for (const char* folder : {"home", "config", "data", "run"})
            QDir().mkpath(m_dir.File(QString::fromLatin1(folder)));
        QFile::setPermissions(m_dir.File(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.File(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.File(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.File(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.File(QStringLiteral("run")));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_environment = environment;
    }

    ~RunningProgram()
    {
        for (QProcess* process : {&m_program}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    void Start(const QStringList& arguments = {})
    {
        m_program.setProcessEnvironment(m_environment);
        if (m_openUmask)
            m_program.setChildProcessModifier([] { umask(0); });
        m_program.start(QStringLiteral(SV_PROGRAM_PATH), arguments);
        ASSERT_TRUE(m_program.waitForStarted(10000));
    }

    // The program's visible window of that title, found within 10 s; 0 when none came up. Searched by
    // the program's process and the title both (--all), since the programs of other tests share the display.
    WId FindWindow(const QString& title = QStringLiteral("Sentrova Vault 19")) const
    {
        const QList<WId> found = VisibleWindows(title, true);
        return found.isEmpty() ? 0 : found.first();
    }

    // Whether the program's window of that title is out of sight (closed, hidden or minimised) within 5 s.
    bool WaitUntilOutOfSight(const QString& title = QStringLiteral("Sentrova Vault 19")) const
    {
        const QDeadlineTimer deadline(5000);
        while (!VisibleWindows(title, false).isEmpty()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    const test::TempDir& Dir() const { return m_dir; }

    // The environment of the next start: the variable set to that value, or removed when there is none.
    void SetEnvironment(const QString& name, const std::optional<QString>& value)
    {
        if (value)
            m_environment.insert(name, *value);
        else
            m_environment.remove(name);
    }

    qint64 ProcessId() const { return m_program.processId(); }

    // The next start runs under umask 000, as from a careless shell.
    void UseOpenUmask() { m_openUmask = true; }

    QString DataFolder() const { return m_dir.File(QStringLiteral("config/Tolvane/Sentrova Vault 19")); }

    // A settings file for the first start.
    void WriteSettings(const QByteArray& content) const
    {
        QDir().mkpath(DataFolder());
        QFile file(DataFolder() + QStringLiteral("/sentrova.cfg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A second start of the program with these arguments; its exit code, or -1 when it did not end in time.
    int StartSecond(const QStringList& arguments, int timeLimitMs = 40000) const
    {
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.start(QStringLiteral(SV_PROGRAM_PATH), arguments);
        if (!second.waitForFinished(timeLimitMs)) {
            second.kill();
            second.waitForFinished(5000);
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }

    // Keys for the window through the window manager, as a user would press them.
    static void PressKeys(WId window, const QString& keys)
    {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                      QString::number(window), QStringLiteral("key"), keys});
    }

    // Text typed into the window's focused field.
    static void TypeText(WId window, const QString& text)
    {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                      QString::number(window), QStringLiteral("type"), text});
    }

    // Closes the window as the window manager's close command does and waits for the program to end.
    int Close(WId window)
    {
        // On a loaded machine a window that opened late (a prompt of a handed-over start) can take the
        // first key; the program must still end on the second.
        for (int attempt = 0; attempt < 2; ++attempt) {
            PressKeys(window, QStringLiteral("alt+F4"));
            if (m_program.waitForFinished(10000))
                return m_program.exitCode();
        }
        return -1;
    }

    // The key names and values of a section of the settings file the program left.
    QStringList Section(const QString& name) const
    {
        QFile file(DataFolder() + QStringLiteral("/sentrova.cfg"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        bool inside = false;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1Char('[')))
                inside = line == QLatin1Char('[') + name + QLatin1Char(']');
            else if (inside && !line.isEmpty())
                lines << line;
        }
        return lines;
    }

    QString Database(const QString& name) const
    {
        const QString path = m_dir.File(QStringLiteral("home/") + name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

private:
    QList<WId> VisibleWindows(const QString& title, bool wait) const
    {
        QStringList arguments{QStringLiteral("10"), QStringLiteral("xdotool"), QStringLiteral("search")};
        if (wait)
            arguments << QStringLiteral("--sync");
        arguments << QStringLiteral("--all") << QStringLiteral("--onlyvisible") << QStringLiteral("--pid")
                  << QString::number(m_program.processId()) << QStringLiteral("--name")
                  << QLatin1Char('^') + title + QLatin1Char('$');
        QProcess search;
        search.start(QStringLiteral("timeout"), arguments);
        search.waitForFinished(15000);
        QList<WId> windows;
        for (const QByteArray& line : search.readAllStandardOutput().split('\n'))
            if (const WId window = WId(line.trimmed().toULongLong()))
                windows << window;
        return windows;
    }

    test::TempDir m_dir;
    QProcessEnvironment m_environment;
    QProcess m_program;
    bool m_openUmask = false;
};

bool HasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

// The window as it shows, once the colour is on it or after 10 s, saved as a test artefact.
QImage GrabUntilColour(WId window, QRgb colour, const QString& artefact)
{
    // The window may be mapped before its first paint: poll with a deadline.
    QImage shot;
    const QDeadlineTimer deadline(10000);
    do {
        QCoreApplication::processEvents();
        shot = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
        if (!shot.isNull() && HasColour(shot, colour))
            break;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    const QString artefacts = QCoreApplication::applicationDirPath() + QStringLiteral("/../test-artefacts");
    QDir().mkpath(artefacts);
    if (!shot.isNull())
        shot.save(artefacts + QLatin1Char('/') + artefact);
    return shot;
}

TEST(ProgramWindow, OpensTitledWithTheHeaderColourOnAFreshAccount)
{
    EnsureDesktopApplication();
    RunningProgram program;
    program.Start();
    const WId window = program.FindWindow();
    ASSERT_NE(window, WId(0)) << "no window titled \"Sentrova Vault 19\" within 10 s";

    const QImage shot = GrabUntilColour(window, qRgb(13, 78, 136), QStringLiteral("main-window.png"));
    EXPECT_TRUE(HasColour(shot, qRgb(13, 78, 136)));
}

TEST(ProgramWindow, OpensTheDatabaseOfItsCommandLineIntoItsOwnTab)
{
    EnsureDesktopApplication();
    RunningProgram program;
    program.WriteSettings("[Options]\nStoreSession=1\n");
    const QString database = QStringLiteral(SV_TEST_DATA_DIR "/databases/gcm-argon2id.vltd");
    ASSERT_TRUE(QFileInfo::exists(database));
    program.Start({database});
    const WId window = program.FindWindow();
    ASSERT_NE(window, WId(0));
    EXPECT_FALSE(GrabUntilColour(window, qRgb(13, 78, 136), QStringLiteral("database-tab.png")).isNull());
    EXPECT_EQ(program.Close(window), 0);
    EXPECT_EQ(program.Section(QStringLiteral("Session")), QStringList{QStringLiteral("tab_1=") + database});
}

TEST(ProgramWindow, ASecondStartHandsItsDatabaseToTheFirstAndEnds)
{
    RunningProgram program;
    program.WriteSettings("[Options]\nStoreSession=1\n");
    program.Start();
    const WId window = program.FindWindow();
    ASSERT_NE(window, WId(0));
    const QString database = program.Dir().File(QStringLiteral("home/handed.vltd"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SV_TEST_DATA_DIR "/databases/gcm-pbkdf2.vltd"), database));

    EXPECT_EQ(program.StartSecond({database}), 0);
    EXPECT_EQ(program.StartSecond({QStringLiteral("-lock")}), 0);
    EXPECT_EQ(program.StartSecond({QStringLiteral("-unlock")}), 0);
    EXPECT_NE(program.FindWindow(), WId(0)) << "the first instance goes on";

    EXPECT_EQ(program.Close(window), 0);
    EXPECT_EQ(program.Section(QStringLiteral("Session")), QStringList{QStringLiteral("tab_1=") + database});
}

TEST(ProgramWindow, ToolsImportChosenWithTheKeyboardOpensTheImportWizard)
{
    RunningProgram program;
    const QString database = program.Dir().File(QStringLiteral("home/import.vltd"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SV_TEST_DATA_DIR "/databases/gcm-pbkdf2.vltd"), database));
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    program.Start({database});
    const WId window = program.FindWindow();
    ASSERT_NE(window, WId(0));
    RunningProgram::TypeText(window, QStringLiteral("Fixture pass 1"));
    RunningProgram::PressKeys(window, QStringLiteral("Return"));
    // The Tools menu opens on its first item; from its end up: Options, Synchronize, Export, Import. Until
    // the database is open its commands are off, so the keys go again.
    WId wizard = 0;
    for (int attempt = 0; attempt < 3 && wizard == 0; ++attempt) {
        for (const char* key : {"alt+t", "Up", "Up", "Up", "Up", "Return"})
            RunningProgram::PressKeys(window, QString::fromLatin1(key));
        wizard = program.FindWindow(QStringLiteral("Import Wizard"));
    }
    EXPECT_NE(wizard, WId(0)) << "Tools > Import opened no \"Import Wizard\"";
}

TEST(ProgramWindow, WhileADialogIsOpenTheHandOverIsRefusedButLockStillAnswers)
{
    RunningProgram program;
    program.WriteSettings("[Options]\nStoreSession=1\n");
    program.Start();
    const WId window = program.FindWindow();
    ASSERT_NE(window, WId(0));
    // Open database's key, which is also the default hot key for one-time codes: the window's command wins.
    RunningProgram::PressKeys(window, QStringLiteral("ctrl+alt+o"));
    const WId dialog = program.FindWindow(QStringLiteral("Open Database"));
    ASSERT_NE(dialog, WId(0)) << "the Open dialog did not come up";
    ASSERT_NE(dialog, window);

    // A database that would open in a tab of its own if the hand-over were taken.
    const QString database = program.Dir().File(QStringLiteral("home/refused.vltd"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SV_TEST_DATA_DIR "/databases/gcm-pbkdf2.vltd"), database));
    // Refused at once, not after the second start's wait for an answer.
    EXPECT_EQ(program.StartSecond({database}, 10000), 0);
    EXPECT_EQ(program.FindWindow(QStringLiteral("Open Database")), dialog) << "the dialog stays open";

    EXPECT_EQ(program.StartSecond({QStringLiteral("-lock")}, 10000), 0);
    // Locked in place: without a tray to hide in, the window stays in sight.
    EXPECT_EQ(program.FindWindow(), window) << "the lock hid the window";
    EXPECT_EQ(program.StartSecond({QStringLiteral("-unlock")}, 10000), 0);
    EXPECT_EQ(program.FindWindow(), window) << "the window did not come back";

    RunningProgram::PressKeys(dialog, QStringLiteral("Escape"));
    EXPECT_TRUE(program.WaitUntilOutOfSight(QStringLiteral("Open Database")));
    EXPECT_EQ(program.Close(window), 0);
    EXPECT_TRUE(program.Section(QStringLiteral("Session")).isEmpty()) << "no tab was opened";
}

struct TTunablesCase
{
    const char* name;
    std::optional<QString> usersValue;
};

class ProgramTunablesTest : public testing::TestWithParam<TTunablesCase>
{};

// The program's heap is marked for huge pages, beside what the user set for the allocator, and the window
// comes up: the program restarted itself once, not for ever.
TEST_P(ProgramTunablesTest, RunsWithTheHugePageHeapBesideTheUsersSettings)
{
    EnsureDesktopApplication();
    RunningProgram program;
    program.SetEnvironment(QStringLiteral("GLIBC_TUNABLES"), GetParam().usersValue);
    program.Start();
    const WId window = program.FindWindow();
    ASSERT_NE(window, WId(0)) << "no window within 10 s";
    EXPECT_EQ(test::HugePageAreas(pid_t(program.ProcessId())) > 0, test::HugePagesOnRequest());
    EXPECT_EQ(program.Close(window), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramTunablesTest,
    testing::Values(TTunablesCase{"WithoutTheVariable", std::nullopt},
                    TTunablesCase{"UsersOtherSettings", QStringLiteral("glibc.malloc.arena_max=2")}),
    [](const testing::TestParamInfo<TTunablesCase>& info) { return std::string(info.param.name); });

// A container header that asks for 100 000 000 iterations over a body no key opens; private, as the
// program's own files are, so that only what the program makes is judged below.
void WriteHostileContainer(const QString& fileName)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QByteArray bytes(48 + 64, '\x5A');
    auto* raw = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint32>(0xB7D22019u, raw);
    qToLittleEndian<quint16>(1, raw + 4);
    qToLittleEndian<quint16>(1, raw + 6);
    qToLittleEndian<quint16>(1, raw + 42);
    qToLittleEndian<quint32>(100000000u, raw + 44);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// What the program made under the sandbox that others may read or write.
QStringList OpenToOthers(const QString& root)
{
    QStringList found;
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        struct stat status
        {};
        if (lstat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISLNK(status.st_mode) &&
            (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            found << QStringLiteral("%1 %2").arg(status.st_mode & 07777, 4, 8, QLatin1Char('0')).arg(path);
    }
    return found;
}

TEST(ProgramWindow, HostileContainersUnderAnOpenUmaskStartAtOnceWithPrivateFilesAndAFreshHeader)
{
    RunningProgram program;
    const QString data = program.DataFolder();
    WriteHostileContainer(data + QStringLiteral("/sentrova.appdata"));
    WriteHostileContainer(data + QStringLiteral("/Data/default.localpolicy"));
    for (const QString& folder : {data + QStringLiteral("/Data"), data, QFileInfo(data).absolutePath()})
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* folder : {"home", "config", "data", "run"})
        QFile::setPermissions(program.Dir().File(QString::fromLatin1(folder)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    program.UseOpenUmask();
    program.Start();
    // Without the caps the derivations alone hold the first window for minutes.
    const WId window = program.FindWindow();
    ASSERT_NE(window, WId(0)) << "no window within 10 s";
    // While it runs too: the instance lock goes with the program.
    const QStringList whileRunning = OpenToOthers(program.Dir().Path());
    EXPECT_TRUE(whileRunning.isEmpty()) << whileRunning.join(u'\n').toStdString();
    EXPECT_EQ(program.Close(window), 0);

    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/sentrova.appdata.damaged")));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/Data/default.localpolicy"))) << "a policy stays";
    QFile saved(data + QStringLiteral("/sentrova.appdata"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the settings were saved at the end";
    const QByteArray header = saved.read(48);
    ASSERT_EQ(header.size(), 48);
    EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 44), 4096u);
    const QStringList afterwards = OpenToOthers(program.Dir().Path());
    EXPECT_TRUE(afterwards.isEmpty()) << afterwards.join(u'\n').toStdString();
}

} // namespace
} // namespace sv
