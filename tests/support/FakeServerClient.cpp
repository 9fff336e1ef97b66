#include "tests/support/FakeServerClient.h"

#include "core/model/Info2Item.h"

#include <QFileInfo>

namespace sv::test {

bool FakeServerManager::BreakSeal(const TCurFile& file, TInfo2Item& item)
{
    if (file.Offline)
        return false;
    Requests << QStringLiteral("seal:%1").arg(item.FingerPrint);
    return Result;
}

bool FakeServerManager::RequestApproval(const TCurFile& file, TInfo2Item& item, const QString& reason)
{
    if (file.Offline)
        return false;
    Requests << QStringLiteral("approval:%1:%2").arg(item.FingerPrint, reason);
    return Result;
}

void FakeOfflineRecorder::SaveToFile(const QString& databaseFileName)
{
    SaveOfflineJournal(databaseFileName, Journal);
    Modified = false;
}

bool FakeOfflineRecorder::LoadFromFile(const QString& databaseFileName)
{
    try {
        LoadOfflineJournal(databaseFileName, Journal);
        return true;
    } catch (const std::exception&) {
        Journal.clear();
        return false;
    }
}

void FakeOfflineRecorder::InitDB(const QString& databaseFileName)
{
    FileName = databaseFileName;
    if (QFileInfo::exists(databaseFileName))
        LoadFromFile(databaseFileName);
}

} // namespace sv::test
