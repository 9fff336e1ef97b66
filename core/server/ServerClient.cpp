/*
 * Holds the server session's registered manager and decides where a database's offline journal is
 * stored. Saving and loading choose the place by the same test of the database file, so a journal
 * is found again as long as that file keeps its kind. The manager is borrowed and not owned.
 */
#include "core/server/ServerClient.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/common/StreamIO.h"
#include "core/container/Container.h"
#include "core/files/FileTypes.h"
#include "platform/Slot.h"

#include <QFile>
#include <QFileInfo>

namespace sv {
namespace {

TBorrowedSlot<IServerManager>& Registered()
{
    // Created on first use, so registering does not depend on the order in which other static
    // objects are initialised.
    static TBorrowedSlot<IServerManager> manager;
    return manager;
}

bool IsContainerFile(const QString& fileName)
{
    // A database name without a file behind it is not a container, so its journal goes to the side
    // file.
    return QFileInfo::exists(fileName) && DetectFileType(fileName) == ftVLTE;
}

} // namespace

IServerManager* RegisterServerManager(IServerManager* manager)
{
    return Registered().Set(manager);
}

IServerManager* ServerManager()
{
    return Registered().Find();
}

QString OfflineSideFileName(const QString& databaseFileName)
{
    const QFileInfo info(databaseFileName);
    // Only the last extension is cut off, together with its dot: "data.v1.db" becomes
    // "data.v1.offline". A name without an extension is kept whole.
    const QString base = info.suffix().isEmpty()
                             ? databaseFileName
                             : databaseFileName.left(databaseFileName.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".offline");
}

void SaveOfflineJournal(const QString& databaseFileName, const QByteArray& journal)
{
    if (IsContainerFile(databaseFileName)) {
        SaveOfflineJournalToContainer(databaseFileName, journal);
        return;
    }
    WriteFileAtomically(OfflineSideFileName(databaseFileName),
                        [&](QIODevice& file) { WriteBuffer(file, journal.constData(), journal.size()); });
}

bool LoadOfflineJournal(const QString& databaseFileName, QByteArray& journal)
{
    journal.clear();
    if (IsContainerFile(databaseFileName))
        return LoadOfflineJournalFromContainer(databaseFileName, journal);
    QFile file(OfflineSideFileName(databaseFileName));
    // A side file that is missing and one that cannot be opened are treated alike, as no journal.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    journal = file.readAll();
    // readAll has no error result of its own, so the file's error state tells a failed read from
    // an empty journal.
    return file.error() == QFileDevice::NoError;
}

} // namespace sv
