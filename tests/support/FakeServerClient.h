#pragma once

#include "core/server/ServerClient.h"
#include "services/neighbours/ServerItems.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

namespace sv::test {

// Answers every request with Result, except for offline databases, and notes what was asked.
class FakeServerManager : public IServerManager
{
public:
    bool Result = true;
    bool Connected = false;
    QString Host;
    QString Response;
    QStringList Requests; // "seal:<fingerprint>" or "approval:<fingerprint>:<reason>"

    bool BreakSeal(const TCurFile& file, TInfo2Item& item) override;
    bool RequestApproval(const TCurFile& file, TInfo2Item& item, const QString& reason) override;
    QString LastServerResponse() const override { return Response; }
    bool IsConnected() const override { return Connected; }
    QString ConnectedHost() const override { return Host; }
};

// The server operations on items, scripted: online each request is logged and granted, offline
// everything is granted without sending (as the offline stand-in answers), Refuse answers false with
// Response as the server's text, Throw raises from the request. Calls logs "<operation>:<fingerprint>"
// of every request that reached the server.
class FakeServerItems : public IServerItems
{
public:
    enum TMode { Online, Offline, Refuse, Throw };
    TMode Mode = Online;
    QString Response = QStringLiteral("Access denied.");
    QStringList Calls;
    // Calls refused in any mode but offline, e.g. "update:<fingerprint>" to refuse one item.
    QStringList RefusedCalls;
    // Raised by EnsureConnected, e.g. the silent abort of a lost connection; none when empty.
    bool ConnectionLost = false;

    void EnsureConnected(const TCurFile& file) override;
    bool LockItem(const TCurFile& file, TInfo2Item& item) override;
    bool UnlockItem(const TCurFile& file, TInfo2Item& item) override;
    bool CreateItem(const TCurFile& file, TInfo2Item* parentFolder, TInfo2Item& item) override;
    bool UpdateItem(const TCurFile& file, TInfo2Item& item) override;
    bool UpdateFolder(const TCurFile& file, TInfo2Item& folder) override;
    bool DeleteItems(const TCurFile& file, const QStringList& fingerprints, const QString& reason) override;
    // Logs "trash:<fingerprints>:<reason>".
    bool MoveToTrash(const TCurFile& file, const QStringList& fingerprints, const QString& reason) override;
    bool AddGenTemplate(const TCurFile& file, const TGenTemplate& genTemplate) override;
    bool DeleteGenTemplate(const TCurFile& file, const TGenTemplate& genTemplate) override;

    // Logs "addcategory:<category>".
    bool AddCategory(const TCurFile& file, const QString& category) override;

    // Logs "import:<folder's fingerprint>:<number of top-level items>"; offline false, as the stand-in answers.
    bool MakeImport(const TCurFile& file, TInfo2Items& items, TInfo2Item* parentFolder) override;

    QString LastServerResponse() const override { return m_last; }

    // Documents: "createdocument:<fingerprint>" stores the stream's bytes in Documents, "loaddocument:
    // <fingerprint>" hands them back (false offline, as the offline stand-in answers, and for none kept).
    QHash<QString, QByteArray> Documents;
    // Operations ("update", "createdocument", ...) that are refused as Refuse refuses, whatever the mode.
    QStringList Refused;
    bool CreateDocument(const TCurFile& file, TInfo2Item& item, QIODevice& stream) override;
    bool LoadDocument(const TCurFile& file, TInfo2Item& item, QIODevice& stream) override;

private:
    bool Send(const QString& call);
    QString m_last;
};

// Keeps the journal as plain bytes and stores it where the real one does.
class FakeOfflineRecorder : public IOfflineRecorder
{
public:
    QByteArray Journal;
    QString FileName;
    bool Modified = false;

    void SaveToFile(const QString& databaseFileName) override;
    bool LoadFromFile(const QString& databaseFileName) override;
    void InitDB(const QString& databaseFileName) override;
};

} // namespace sv::test
