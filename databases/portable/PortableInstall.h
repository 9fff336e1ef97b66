#pragma once

#include "core/common/DateTimes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace sv {

// The work of the portable installation without its window: which files go to the drive, how much room
// they need, and the copying itself. Every file reaches the drive atomically (a temporary name beside it,
// synced and renamed), so that a stop or a full drive never leaves half a program or half a database.
class TPortableInstall
{
public:
    struct TCopyPair
    {
        QString Source;
        QString Target;
    };
    struct TDatabaseRow
    {
        QString FileName; // full path
        TDateTime Modified;
        bool Newer = false; // than its copy on the drive, or without one
    };
    struct TTargetSettings
    {
        int Language = 1;
        QString ActiveDisplayFile; // the active view's file; "LastFile" only when it exists
    };
    // Called as the bytes of the current file go over; false stops the copying.
    using TFileProgress = std::function<bool(std::int64_t copied, std::int64_t size)>;
    // Called before each pair is copied, with its number from 1; false stops the copying.
    using TNextFile = std::function<bool(int number, const TCopyPair& pair)>;

    // The program's own files beside it that a portable copy needs, in the order they are copied.
    static const QStringList& ProgramFiles();
    // Positive when a is newer than b by the packed file times; a missing file counts as -1.
    static std::int64_t CompareFileVersions(const QString& a, const QString& b);
    // Room a file takes on the drive by the estimate: whole 16 KB blocks and one more.
    static std::int64_t EstimatedSize(std::int64_t size) { return (size + 16384) / 16384 * 16384; }

    // sourceDir: the program folder; settingsFile: the program's settings file; databaseDir: the folder of
    // the program's databases.
    TPortableInstall(QString sourceDir, QString settingsFile, QString databaseDir);

    // The folder the drive's copy goes to: "Tolvane/SentrovaVault/" at its mount point.
    void SetTargetRoot(const QString& mountPoint);
    const QString& TargetDir() const { return FTargetDir; }
    const QString& TargetPassDir() const { return FTargetPassDir; }

    // The databases directly inside the database folder, checked where newer than the drive's copy.
    std::vector<TDatabaseRow> DatabaseRows() const;

    void BuildCopyList(const QStringList& checkedDatabases, bool withSettingsFile);
    const std::vector<TCopyPair>& CopyList() const { return m_pairs; }
    std::int64_t SpaceRequired() const { return FSpaceRequired; }

    // Creates the target folder and an empty "usb.ini", copies the list in order and writes the drive's
    // settings file. Returns the log lines. A stop raises the aborted-request text like any other error;
    // what was copied before stays.
    QStringList CopyFiles(const TTargetSettings& settings, const TNextFile& next, const TFileProgress& progress);

private:
    void AddCopyPair(const QString& source, const QString& target);
    void CopyOneFile(const TCopyPair& pair, const TFileProgress& progress);
    void WriteTargetSettings(const TTargetSettings& settings);

    QString FSourceDir;
    QString m_settingsFile;
    QString m_databaseDir;
    QString FTargetDir;
    QString FTargetPassDir;
    std::vector<TCopyPair> m_pairs;
    std::int64_t FSpaceRequired = 0;
};

} // namespace sv
