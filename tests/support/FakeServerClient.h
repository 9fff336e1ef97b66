#pragma once

#include "core/server/ServerClient.h"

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
