/*
 * Starts the built program as a separate process with private folders, finds its window through
 * xdotool and grabs the window's pixels until the header colour appears. The test process needs
 * its own QGuiApplication on the same X server before it can grab anything, so
 * EnsureDesktopApplication comes first, then Start, then FindWindow. The grabbed picture is saved
 * before its colour is judged, which keeps it at hand when the check fails.
 */
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

namespace sv {
namespace {

// One application on the real X server, to grab the program's window.
void EnsureDesktopApplication()
{
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, hence
    // static storage.
    static int argc = 1;
    static char name[] = "test_services_program";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        // Must precede the constructor, which picks the platform plugin from this variable.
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
        // EnsureDesktopApplication sets this variable in the test process, and the copied
        // environment would pass it on; the program is to choose its platform itself.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_environment = environment;
    }

    ~RunningProgram()
    {
        // kill() does not wait, so the process is given up to 5 s to end before the members, and
        // with them its folders, are destroyed.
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
        m_program.start(QStringLiteral(SV_PROGRAM_PATH), arguments);
        // A failed ASSERT leaves Start alone; the calling test runs on to its own window check.
        ASSERT_TRUE(m_program.waitForStarted(10000));
    }

    // The window's X identifier, found within 10 s; 0 when none came up.
    WId FindWindow() const
    {
        QProcess search;
        search.start(QStringLiteral("timeout"),
                     {QStringLiteral("10"), QStringLiteral("xdotool"), QStringLiteral("search"),
                      QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      QStringLiteral("^Sentrova Vault 19$")});
        // The timeout command ends the search after 10 s, inside this 15 s limit. Empty output
        // splits into one empty piece, which converts to 0.
        search.waitForFinished(15000);
        const QList<QByteArray> lines = search.readAllStandardOutput().trimmed().split('\n');
        return lines.isEmpty() ? 0 : WId(lines.first().toULongLong());
    }

    const test::TempDir& Dir() const { return m_dir; }

private:
    test::TempDir m_dir;
    QProcessEnvironment m_environment;
    QProcess m_program;
};

// One matching pixel is enough. The mask drops the alpha byte, so qRgb(13, 78, 136) is compared as
// 0x0D4E88; a null image has no rows and gives false.
bool HasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

TEST(ProgramWindow, OpensTitledWithTheHeaderColourOnAFreshAccount)
{
    EnsureDesktopApplication();
    RunningProgram program;
    program.Start();
    const WId window = program.FindWindow();
    ASSERT_NE(window, WId(0)) << "no window titled \"Sentrova Vault 19\" within 10 s";

    // The window may be mapped before its first paint: poll with a deadline.
    QImage shot;
    const QDeadlineTimer deadline(10000);
    do {
        QCoreApplication::processEvents();
        shot = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
        if (!shot.isNull() && HasColour(shot, qRgb(13, 78, 136)))
            break;
        QThread::msleep(50);
    } while (!deadline.hasExpired());

    const QString artefacts = QCoreApplication::applicationDirPath() + QStringLiteral("/../test-artefacts");
    QDir().mkpath(artefacts);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(artefacts + QStringLiteral("/main-window.png")));
    EXPECT_TRUE(HasColour(shot, qRgb(13, 78, 136)));
}

} // namespace
} // namespace sv
