#pragma once

#include "core/files/CurFile.h"

#include <QByteArray>
#include <QString>

namespace sv {

class TInfo2Item;

// What the core and the services ask of the enterprise-server session. The server client
// registers its implementation; without one every request fails, as for an offline database.
class IServerManager
{
public:
    virtual ~IServerManager() = default;

    // False at once for an offline database; on success the entry's active seal is broken.
    virtual bool BreakSeal(const TCurFile& file, TInfo2Item& item) = 0;
    // False at once for an offline database; on success the seal waits for approval.
    virtual bool RequestApproval(const TCurFile& file, TInfo2Item& item, const QString& reason) = 0;
    // The text for the session's last result.
    virtual QString LastServerResponse() const = 0;
    // The session's connection, for the conditional-access check.
    virtual bool IsConnected() const = 0;
    virtual QString ConnectedHost() const = 0;
};

// Registers the session's manager, which owns itself and takes itself out before it goes (nullptr: none);
// returns the one it replaces.
IServerManager* RegisterServerManager(IServerManager* manager);
IServerManager* ServerManager();

// The offline journal of one server database, kept by the server client.
class IOfflineRecorder
{
public:
    virtual ~IOfflineRecorder() = default;

    virtual void SaveToFile(const QString& databaseFileName) = 0;
    // Any failure gives false; no journal leaves it empty.
    virtual bool LoadFromFile(const QString& databaseFileName) = 0;
    // Remembers the name and loads when the file exists.
    virtual void InitDB(const QString& databaseFileName) = 0;
};

// Where a journal lives: the ".offline" member of a container (deflated), else a side file named
// like the database with the extension ".offline", replaced atomically.
void SaveOfflineJournal(const QString& databaseFileName, const QByteArray& journal);
// False, with the journal empty, when there is none.
bool LoadOfflineJournal(const QString& databaseFileName, QByteArray& journal);
QString OfflineSideFileName(const QString& databaseFileName);

} // namespace sv
