/*
 * Works out which files a drive needs and copies them there. SetTargetRoot comes first, as the
 * other steps build their paths from the target folders; BuildCopyList then refills the pairs and
 * the room estimate, and CopyFiles works through the pairs. One comparison of file times serves
 * both the check marks of DatabaseRows and the choice in AddCopyPair. Failures and stops leave as
 * exceptions, and the drive's settings are written only after the last pair.
 */
#include "databases/portable/PortableInstall.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "services/folders/FileInfo.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/options/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace sv {
namespace {

const QString kTargetFolder = QStringLiteral("Tolvane/SentrovaVault/");
const QString kPassFolder = QStringLiteral("Passwords/");
constexpr qint64 kCopyBlock = 1024 * 1024;

bool IsDatabaseFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.compare(QStringLiteral("vltd"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QStringLiteral("vlte"), Qt::CaseInsensitive) == 0;
}

// Only the last suffix is replaced: "/d/my.bank.vltd" with ".vlte" gives "/d/my.bank.vlte". A name
// without a dot is kept whole and the suffix added.
QString WithSuffix(const QString& fileName, const QString& suffix)
{
    const QFileInfo file(fileName);
    const QString base = file.completeSuffix().isEmpty() ? file.fileName() : file.completeBaseName();
    return file.path() + QLatin1Char('/') + base + suffix;
}

[[noreturn]] void RaiseStopped()
{
    throw Exception(SysErrorMessage(ERROR_REQUEST_ABORTED));
}

} // namespace

const QStringList& TPortableInstall::ProgramFiles()
{
    static const QStringList files = {
        QStringLiteral("SentrovaVault"),  QStringLiteral("svFileTools"),    QStringLiteral("svVirtKbd"),
        QStringLiteral("svUpdater"),      QStringLiteral("deployment.ini"), QStringLiteral("DefSettings.ini"),
        QStringLiteral("passwords.dic"),  QStringLiteral("words.txt"),      QStringLiteral("words_en.txt"),
        QStringLiteral("words_de.txt"),
    };
    return files;
}

std::int64_t TPortableInstall::CompareFileVersions(const QString& a, const QString& b)
{
    // There are no version resources here; the packed time stamps decide.
    const auto stamp = [](const QString& fileName) -> std::int64_t {
        // With -1 for a missing file, any real stamp wins: 500 against no file gives 501. Two
        // missing files give 0, which callers treat as not newer.
        if (!QFileInfo(fileName).isFile())
            return -1;
        return GetFileDateByName(fileName).value_or(-1);
    };
    return stamp(a) - stamp(b);
}

TPortableInstall::TPortableInstall(QString sourceDir, QString settingsFile, QString databaseDir)
    : FSourceDir(std::move(sourceDir)), m_settingsFile(std::move(settingsFile)), m_databaseDir(std::move(databaseDir))
{
    if (!FSourceDir.endsWith(QLatin1Char('/')))
        FSourceDir += QLatin1Char('/');
}

void TPortableInstall::SetTargetRoot(const QString& mountPoint)
{
    // cleanPath drops a trailing slash except from the root itself. "/media/usb/" gives
    // "/media/usb/Tolvane/SentrovaVault/", while "/" gives a doubled slash at the front, of which
    // the next lines remove one.
    FTargetDir = QDir::cleanPath(mountPoint) + QLatin1Char('/') + kTargetFolder;
    if (FTargetDir.startsWith(QStringLiteral("//")))
        FTargetDir.remove(0, 1);
    FTargetPassDir = FTargetDir + kPassFolder;
}

std::vector<TPortableInstall::TDatabaseRow> TPortableInstall::DatabaseRows() const
{
    std::vector<TDatabaseRow> rows;
    // QDir takes an empty path as the current directory, whose files would otherwise be listed as
    // databases.
    if (m_databaseDir.isEmpty())
        return rows;
    const QDir folder(m_databaseDir);
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!IsDatabaseFile(file.fileName()))
            continue;
        const QString path = file.absoluteFilePath();
        // The copy is looked for under FTargetPassDir, so rows fetched before SetTargetRoot would
        // be compared with the wrong place.
        rows.push_back({path, GetFileTimeStamp(path),
                        CompareFileVersions(path, FTargetPassDir + file.fileName()) > 0});
    }
    return rows;
}

void TPortableInstall::AddCopyPair(const QString& source, const QString& target)
{
    // A missing source is passed over silently, which lets BuildCopyList offer optional files
    // without testing for them.
    if (!QFileInfo(source).isFile())
        return;
    // The same file can be offered twice: with "a.vltd" and "a.vlte" both checked, the second
    // arrives as the twin of the first and again by itself. Listing it once keeps its size from
    // being counted twice.
    const bool listed = std::any_of(m_pairs.begin(), m_pairs.end(), [&](const TCopyPair& pair) {
        return pair.Source == source || pair.Target == target;
    });
    if (listed || CompareFileVersions(source, target) <= 0)
        return;
    m_pairs.push_back({source, target});
    // The estimate is net of the copy being replaced: a source of 20000 bytes adds 32768, an old
    // copy of 10000 takes off 16384, leaving 16384.
    FSpaceRequired += EstimatedSize(QFileInfo(source).size());
    if (QFileInfo(target).isFile())
        FSpaceRequired -= EstimatedSize(QFileInfo(target).size());
}

void TPortableInstall::BuildCopyList(const QStringList& checkedDatabases, bool withSettingsFile)
{
    // Starting afresh matters because the user can go back and press Next again with other
    // choices.
    m_pairs.clear();
    FSpaceRequired = 0;
    for (const QString& name : ProgramFiles())
        AddCopyPair(FSourceDir + name, FTargetDir + name);
    const QString settingsName = QFileInfo(m_settingsFile).fileName();
    if (withSettingsFile)
        AddCopyPair(m_settingsFile, FTargetDir + settingsName);
    // The encrypted settings container goes in every case.
    const QString container = WithSuffix(m_settingsFile, QStringLiteral(".appdata"));
    AddCopyPair(container, FTargetDir + QFileInfo(container).fileName());

    const QDir databases(m_databaseDir);
    for (const QString& database : checkedDatabases) {
        // The path below the database folder is kept under the target: "/db/a.vltd" from "/db"
        // goes to "Passwords/a.vltd".
        AddCopyPair(database, FTargetPassDir + databases.relativeFilePath(database));
        // The twin goes along even if its own row is unchecked. For a ".vlte" database it is the
        // same file, which AddCopyPair drops as listed.
        const QString twin = WithSuffix(database, QStringLiteral(".vlte"));
        AddCopyPair(twin, FTargetPassDir + databases.relativeFilePath(twin));
    }
}

void TPortableInstall::CopyOneFile(const TCopyPair& pair, const TFileProgress& progress)
{
    QFile source(pair.Source);
    if (!source.open(QIODevice::ReadOnly))
        throw Exception(source.errorString());
    const std::int64_t size = source.size();
    // Private until the copy is complete; then the bits of the source, so that programs stay executable.
    WriteFileAtomically(pair.Target, [&](QIODevice& target) {
        QByteArray block;
        std::int64_t copied = 0;
        // This first call allows a stop before any byte is written, and for an empty file it is
        // the only call, as the loop below never runs.
        if (progress && !progress(0, size))
            RaiseStopped();
        while (!source.atEnd()) {
            block = source.read(kCopyBlock);
            // An empty block alone does not tell a failed read from the end of the file, so the
            // error state is asked too.
            if (block.isEmpty() && source.error() != QFileDevice::NoError)
                throw Exception(source.errorString());
            // A short count and the -1 of a failed write both end up here.
            if (target.write(block) != block.size()) {
                const auto* file = qobject_cast<QFileDevice*>(&target);
                throw Exception(file ? WriteFailureReason(*file) : target.errorString());
            }
            copied += block.size();
            if (progress && !progress(copied, size))
                RaiseStopped();
        }
    });
    QFile::setPermissions(pair.Target, source.permissions());
}

void TPortableInstall::WriteTargetSettings(const TTargetSettings& settings)
{
    TSVIniFile file(FTargetDir + QFileInfo(m_settingsFile).fileName());
    file.WriteInteger(QStringLiteral("Options"), QStringLiteral("Language"), settings.Language);
    // Only the file name is carried over: "/home/db/a.vltd" becomes "Passwords/a.vltd", so the
    // value holds no path of this computer.
    if (!settings.ActiveDisplayFile.isEmpty() && QFileInfo(settings.ActiveDisplayFile).isFile())
        file.WriteString(QStringLiteral("Directories"), QStringLiteral("LastFile"),
                         kPassFolder + QFileInfo(settings.ActiveDisplayFile).fileName());
    file.WriteString(QStringLiteral("Directories"), QStringLiteral("Passwords"), kPassFolder);
    file.WriteString(QStringLiteral("Directories"), QStringLiteral("Backups"), QStringLiteral("Backup/"));
    file.UpdateFile();
}

QStringList TPortableInstall::CopyFiles(const TTargetSettings& settings, const TNextFile& next,
                                        const TFileProgress& progress)
{
    QStringList log;
    if (!QDir().mkpath(FTargetDir))
        throw Exception(SystemErrorReason(errno) + QLatin1Char('\n') + FTargetDir);
    // Always empty: its presence alone makes the copy portable.
    WriteFileAtomically(FTargetDir + QStringLiteral("usb.ini"), [](QIODevice&) {}, TFileAccess::Shared);

    int number = 0;
    for (const TCopyPair& pair : m_pairs) {
        if (next && !next(++number, pair))
            RaiseStopped();
        // The folder is made for each pair, so the database folder appears when the first file for
        // it is copied.
        const QString folder = QFileInfo(pair.Target).path();
        if (!QDir().mkpath(folder))
            throw Exception(SystemErrorReason(errno) + QLatin1Char('\n') + folder);
        CopyOneFile(pair, progress);
        // A line is added only once its file is in place; if a later file fails, the exception
        // leaves and the lines are not returned.
        log << QStringLiteral("Copying: %1 - %2").arg(pair.Target, SysErrorMessage(0));
    }
    // Has to follow the loop: a settings file copied from the list would otherwise replace the
    // values written here.
    WriteTargetSettings(settings);
    return log;
}

} // namespace sv
