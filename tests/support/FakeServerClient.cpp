/*
 * Stands in for the server in tests, so that what the program asks for can be checked and the
 * answer chosen beforehand. The item operations turn their arguments into one line of text and
 * pass it to Send, which logs it and grants, refuses or throws according to Mode and the two lists
 * of refusals. The text of a refusal then waits in m_last for LastServerResponse. The manager
 * looks at the file's Offline flag instead of a mode, and the recorder moves its journal to and
 * from disk.
 */
#include "tests/support/FakeServerClient.h"

#include "core/common/Exceptions.h"
#include "core/model/GenTemplates.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"

#include <QFileInfo>
#include <QIODevice>

namespace sv::test {

bool FakeServerManager::BreakSeal(const TCurFile& file, TInfo2Item& item)
{
    // An offline database gets false whatever Result says, and nothing is added to Requests.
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

bool FakeServerItems::Send(const QString& call)
{
    // The lists are checked before the mode, so a listed call is refused even under Throw, where
    // it returns false instead of raising. RefusedCalls must match the whole text, Refused only
    // the part before the first colon: "update" there refuses "update:abc" but not
    // "updatefolder:abc".
    if (Mode != Offline && (RefusedCalls.contains(call) || Refused.contains(call.section(QLatin1Char(':'), 0, 0)))) {
        Calls << call;
        m_last = Response;
        return false;
    }
    switch (Mode) {
    case Offline:
        return true;
    case Online:
        Calls << call;
        m_last.clear();
        return true;
    case Refuse:
        Calls << call;
        m_last = Response;
        return false;
    case Throw:
        Calls << call;
        // The text travels in the exception; m_last keeps what the previous call left.
        throw ESVException(Response);
    }
    return false;
}

void FakeServerItems::EnsureConnected(const TCurFile& file)
{
    // Either kind of offline, the file's or the mode's, suppresses the abort.
    if (ConnectionLost && !file.Offline && Mode != Offline)
        throw EAbort();
}

bool FakeServerItems::LockItem(const TCurFile&, TInfo2Item& item)
{
    // A failed request is no lock, whatever the reason.
    try {
        return Send(QStringLiteral("lock:%1").arg(item.FingerPrint));
    } catch (const Exception&) {
        return false;
    }
}

bool FakeServerItems::UnlockItem(const TCurFile&, TInfo2Item& item)
{
    // As with locking, an exception from Send becomes false here; creating, updating, deleting and
    // moving items let it through to the caller.
    try {
        return Send(QStringLiteral("unlock:%1").arg(item.FingerPrint));
    } catch (const Exception&) {
        return false;
    }
}

bool FakeServerItems::CreateItem(const TCurFile&, TInfo2Item* parentFolder, TInfo2Item& item)
{
    // Without a parent folder the middle part stays empty, as in "create::abc".
    return Send(
        QStringLiteral("create:%1:%2").arg(parentFolder ? parentFolder->FingerPrint : QString(), item.FingerPrint));
}

bool FakeServerItems::UpdateItem(const TCurFile&, TInfo2Item& item)
{
    return Send(QStringLiteral("update:%1").arg(item.FingerPrint));
}

bool FakeServerItems::UpdateFolder(const TCurFile&, TInfo2Item& folder)
{
    return Send(QStringLiteral("updatefolder:%1").arg(folder.FingerPrint));
}

bool FakeServerItems::DeleteItems(const TCurFile&, const QStringList& fingerprints, const QString& reason)
{
    return Send(QStringLiteral("delete:%1:%2").arg(fingerprints.join(QLatin1Char(',')), reason));
}

bool FakeServerItems::MoveToTrash(const TCurFile&, const QStringList& fingerprints, const QString& reason)
{
    return Send(QStringLiteral("trash:%1:%2").arg(fingerprints.join(QLatin1Char(',')), reason));
}

bool FakeServerItems::AddGenTemplate(const TCurFile&, const TGenTemplate& genTemplate)
{
    try {
        return Send(QStringLiteral("addgentemplate:%1").arg(genTemplate.ID));
    } catch (const Exception&) {
        return false;
    }
}

bool FakeServerItems::DeleteGenTemplate(const TCurFile&, const TGenTemplate& genTemplate)
{
    try {
        return Send(QStringLiteral("deletegentemplate:%1").arg(genTemplate.ID));
    } catch (const Exception&) {
        return false;
    }
}

bool FakeServerItems::AddCategory(const TCurFile&, const QString& category)
{
    return Send(QStringLiteral("addcategory:%1").arg(category));
}

bool FakeServerItems::MakeImport(const TCurFile&, TInfo2Items& items, TInfo2Item* parentFolder)
{
    // Has to come before Send, which would answer true in this mode.
    if (Mode == Offline)
        return false;
    return Send(
        QStringLiteral("import:%1:%2").arg(parentFolder ? parentFolder->FingerPrint : QString()).arg(items.Count()));
}

void FakeOfflineRecorder::SaveToFile(const QString& databaseFileName)
{
    // Modified is cleared only after the save has returned, so an exception leaves it set.
    SaveOfflineJournal(databaseFileName, Journal);
    Modified = false;
}

bool FakeOfflineRecorder::LoadFromFile(const QString& databaseFileName)
{
    try {
        LoadOfflineJournal(databaseFileName, Journal);
        return true;
    } catch (const std::exception&) {
        // Drops whatever a failed load may have left, so that false goes with an empty journal.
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

bool FakeServerItems::CreateDocument(const TCurFile& file, TInfo2Item& item, QIODevice& stream)
{
    if (file.Offline)
        return true;
    // The stream is read only once the request is granted; a refused one leaves it untouched and
    // stores nothing.
    if (!Send(QStringLiteral("createdocument:%1").arg(item.FingerPrint)))
        return false;
    Documents[item.FingerPrint] = stream.readAll();
    return true;
}

bool FakeServerItems::LoadDocument(const TCurFile& file, TInfo2Item& item, QIODevice& stream)
{
    if (file.Offline || Mode == Offline)
        return false;
    if (!Send(QStringLiteral("loaddocument:%1").arg(item.FingerPrint)))
        return false;
    const auto found = Documents.constFind(item.FingerPrint);
    if (found == Documents.constEnd()) {
        // The request itself was granted and logged, and Send has cleared m_last, so the reason
        // for this failure is set here.
        m_last = QStringLiteral("Document not found.");
        return false;
    }
    stream.write(*found);
    return true;
}

} // namespace sv::test
