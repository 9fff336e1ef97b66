/*
 * Locates the running program and what lies beside it. An override replaces only the folder, and
 * with it the updater path and the drive serial; the program file's own name and path remain the
 * real ones.
 */
#include "services/folders/ProgramFolder.h"

#include "platform/Volumes.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace sv {
namespace {

QString& Override()
{
    // Created on first use, so it is ready even for a call made during static initialisation.
    static QString folder;
    return folder;
}

QString ProgramFile()
{
    // Qt knows the file path only once the application object exists; earlier calls ask the
    // kernel's link instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

QString ProgramFolder()
{
    QString folder = Override().isEmpty() ? QFileInfo(ProgramFile()).absolutePath() : Override();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString ProgramFileName()
{
    return QFileInfo(ProgramFile()).fileName();
}

QString ProgramFilePath()
{
    return QFileInfo(ProgramFile()).absoluteFilePath();
}

QString UpdaterFile()
{
    return ProgramFolder() + QStringLiteral("svUpdater");
}

bool UpdaterInstalled()
{
    return QFileInfo::exists(UpdaterFile());
}

void OverrideProgramFolder(const QString& folder)
{
    Override() = folder;
}

QString GetProgramVersion()
{
    static const QString version =
        QStringLiteral("%1.%2.%3").arg(SV_VERSION_MAJOR).arg(SV_VERSION_MINOR).arg(SV_VERSION_PATCH);
    return version;
}

QString GetProgramDriveSerial()
{
    const QString serial = Volumes().SerialOf(ProgramFolder());
    // A longer serial is cut to its first eight characters, a shorter one counts as unknown.
    return serial.size() >= 8 ? serial.left(8) : QString();
}

} // namespace sv
