/*
 * Carries out the checked rows of a comparison on two open databases. The sides are numbered 1 and
 * 2, so 3 - side is the other one. Apply passes the rows one by one to ApplyRow, which logs the
 * row, calls the method for its action and turns a failure into a log line. Those methods refuse
 * server databases through CheckLocal and mark the side they change with Touch; Apply rebuilds the
 * trees of the marked sides at the end. The rows share one folder map per side.
 */
#include "databases/core/sync/SyncApply.h"

#include "databases/core/sync/FingerprintIndex.h"
#include "databases/core/sync/SyncDatabaseView.h"
#include "databases/core/sync/SyncTexts.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/texts/EntryTexts.h"

#include <QBuffer>
#include <QScopeGuard>

#include <algorithm>

namespace sv {

namespace {

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

[[noreturn]] void DenyAccess()
{
    throw ESVException(SysErrorMessage(ERROR_ACCESS_DENIED));
}

TPassFile& Database(ISyncDatabaseView& view)
{
    // There is no database while the view is locked or closed. Raising here fails the current row
    // only, and spares the callers a null test.
    TPassFile* database = view.WorkingFile();
    if (database == nullptr)
        throw ESVException(SysErrorMessage(ERROR_NOT_READY));
    return *database;
}

bool LiesAmongEntries(const TInfo2Item& item, const TPassFile& database)
{
    // Compares the outermost collection by address, so an item at any depth counts, while one in
    // the recycle bin does not.
    return item.Collection() != nullptr && &item.Collection()->TopCollection() == &database.Passwords();
}

// The level's own rights: its folder's, or the database's at the top level.
bool CanInsertInto(const TInfo2Items& level, const TPassFile& database)
{
    return level.Owner() ? level.Owner()->CanInsert() : database.CanInsert;
}

bool CanModifyLevel(const TInfo2Items& level, const TPassFile& database)
{
    return level.Owner() ? level.Owner()->CanModify() : database.CanModify;
}

} // namespace

TSyncApplier::TSyncApplier(ISyncDatabaseView& first, ISyncDatabaseView& second, TLog log, ISyncProgress* progress)
    : m_first(first), m_second(second), m_log(std::move(log)), m_progress(progress)
{
}

QString TSyncApplier::RowMessage(const TSyncNodeData& row)
{
    // One arg call per message, so that a title holding "%2" stays as it is.
    const QString one = QStringLiteral("1");
    const QString two = QStringLiteral("2");
    const auto path = [](const TInfo2Item* item) { return LocationForDisplay(item->FullPath()); };
    switch (row.Action) {
    case kSyncAddToSecond:
        return Text(synctexts::kLogCopying).arg(path(row.Item1), one, two);
    case kSyncAddToFirst:
        return Text(synctexts::kLogCopying).arg(path(row.Item2), two, one);
    case kSyncMoveFirst:
        return Text(synctexts::kLogMoving).arg(one, path(row.Item1), path(row.Item2));
    case kSyncMoveSecond:
        return Text(synctexts::kLogMoving).arg(two, path(row.Item2), path(row.Item1));
    case kSyncUpdateFirst:
        return Text(synctexts::kLogUpdating).arg(path(row.Item1), two, one);
    case kSyncUpdateSecond:
        return Text(synctexts::kLogUpdating).arg(path(row.Item2), one, two);
    case kSyncDelete: {
        // A deletion may have an item on one side only, so the path comes from whichever is there.
        const TInfo2Item* existing = row.Item1 ? row.Item1 : row.Item2;
        return Text(synctexts::kLogDeleting).arg(path(existing), row.Item1 ? one : two);
    }
    default:
        return {};
    }
}

int TSyncApplier::Apply(const std::vector<TSyncNodeData>& rows)
{
    // Collected first because the progress needs the number of checked rows as its maximum. The
    // pointers stay valid as rows is not changed during the run.
    std::vector<const TSyncNodeData*> checked;
    for (const TSyncNodeData& row : rows)
        if (row.Checked)
            checked.push_back(&row);
    const int count = static_cast<int>(checked.size());
    m_stopped = false;
    // Cleared for each run, or a second one would rebuild trees that only the first had changed.
    m_touched = {};
    // The views follow the rows once, after the last one, however the run ends.
    const TSyncViewUpdate firstUpdate(m_first);
    const TSyncViewUpdate secondUpdate(m_second);
    if (m_progress)
        m_progress->ShowProgress(Text(synctexts::kProgressCaption), count);
    // Declared after the two view updates and therefore run before them: the progress is hidden
    // first, then the views catch up.
    const auto hide = qScopeGuard([this] {
        if (m_progress)
            m_progress->HideProgress();
    });
    int applied = 0;
    for (int index = 0; index < count; ++index) {
        const TSyncNodeData& row = *checked[static_cast<std::size_t>(index)];
        const TInfo2Item* shown = row.Item1 ? row.Item1 : row.Item2;
        const QString detail = shown ? LocationForDisplay(shown->FullPath()) : QString();
        // The position counts from 1, but the log gets the number of rows already handled, failed
        // ones included. A cancel at the third of five rows steps with 3 and logs 2 and 5.
        if (m_progress && m_progress->StepProgress(QString(), detail, index + 1)) {
            m_stopped = true;
            m_log(Text(synctexts::kLogStopped).arg(index).arg(count));
            break;
        }
        if (ApplyRow(row))
            ++applied;
    }
    // Moves, updates and deletions tell the views nothing themselves.
    for (int side : {1, 2})
        if (m_touched[static_cast<std::size_t>(side - 1)])
            View(side).BuildTree();
    return applied;
}

void TSyncApplier::Touch(int side)
{
    m_touched[static_cast<std::size_t>(side - 1)] = true;
}

bool TSyncApplier::ApplyRow(const TSyncNodeData& row)
{
    // Made before the change, since a move or a deletion alters the paths it shows.
    const QString message = RowMessage(row);
    // A skipped row, or a code that means nothing, has nothing to report.
    if (message.isEmpty())
        return false;
    m_log(message);
    // A std::exception ends only this row, and the run goes on with the next. Anything else leaves
    // Apply, where the guards still hide the progress and end the view updates.
    try {
        switch (row.Action) {
        case kSyncAddToFirst:
        case kSyncAddToSecond:
            // A missing row has just one item, and that one is the source, so the item rather than
            // the action code gives the side.
            if (row.Item1)
                Add(*row.Item1, 1);
            else
                Add(*row.Item2, 2);
            break;
        case kSyncMoveFirst:
            // The item to move comes first, then its counterpart, whose folder it shall follow.
            Move(*row.Item1, *row.Item2, 1);
            break;
        case kSyncMoveSecond:
            Move(*row.Item2, *row.Item1, 2);
            break;
        case kSyncUpdateFirst:
            // The source comes first: updating side 1 copies Item2 over Item1.
            Update(*row.Item2, *row.Item1, 1);
            break;
        case kSyncUpdateSecond:
            Update(*row.Item1, *row.Item2, 2);
            break;
        case kSyncDelete:
            if (row.Item1)
                Delete(*row.Item1, 1);
            if (row.Item2)
                Delete(*row.Item2, 2);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        m_log(ExceptionText(error));
        return false;
    }
    m_log(Text(synctexts::kLogOK));
    return true;
}

QHash<QString, TInfo2Item*>& TSyncApplier::Folders(int side)
{
    std::optional<QHash<QString, TInfo2Item*>>& folders = m_folders[static_cast<std::size_t>(side - 1)];
    if (!folders) {
        folders.emplace();
        // A std::function, because the walk has to call itself for the subfolders.
        const std::function<void(const TInfo2Items&)> add = [&](const TInfo2Items& level) {
            for (TInfo2Item& item : level)
                if (item.IsGroup) {
                    const QString key = item.FingerPrint.toUpper();
                    // Of several folders with one fingerprint the first in depth-first order
                    // stays, the same choice TFingerprintIndex makes.
                    if (!folders->contains(key))
                        folders->insert(key, &item);
                    add(item.SubItems());
                }
        };
        add(Database(View(side)).Passwords());
    }
    return *folders;
}

TInfo2Item* TSyncApplier::FindFolder(const QString& fingerprint, int side)
{
    TInfo2Item* folder = Folders(side).value(fingerprint.toUpper());
    // A folder deleted by an earlier row lies in the recycle bin now.
    return folder && LiesAmongEntries(*folder, Database(View(side))) ? folder : nullptr;
}

void TSyncApplier::CheckLocal(int side) const
{
    // A server database changes only through its server, which this program cannot reach.
    if (View(side).CurFile().Location == flDIZServer)
        throw EFeatureNotAvailable();
}

TInfo2Items& TSyncApplier::EnsureFolderPath(const TInfo2Item& source, int targetSide)
{
    TPassFile& target = Database(View(targetSide));
    const TInfo2Item* parent = source.ParentItem();
    if (parent == nullptr)
        return target.Passwords();
    // The fingerprint goes before the titles, so a counterpart that was renamed or lies elsewhere
    // still receives the copy.
    if (TInfo2Item* counterpart = FindFolder(parent->FingerPrint, targetSide))
        return counterpart->SubItems();
    // Gathered from the inside out and walked backwards below. For an entry in Bank/Cards the
    // chain is Cards, Bank; the loop looks for Bank at the top level, then for Cards inside it,
    // and makes what it does not find.
    std::vector<const TInfo2Item*> chain;
    for (const TInfo2Item* folder = parent; folder; folder = folder->ParentItem())
        chain.push_back(folder);
    TInfo2Items* level = &target.Passwords();
    for (auto folder = chain.rbegin(); folder != chain.rend(); ++folder) {
        TInfo2Item* existing = nullptr;
        for (TInfo2Item& item : *level)
            if (item.IsGroup && item.ID.compare((*folder)->ID, Qt::CaseInsensitive) == 0) {
                existing = &item;
                break;
            }
        if (existing == nullptr) {
            // The right to insert is needed only where a folder must be made; existing ones are
            // just passed through.
            if (!CanInsertInto(*level, target))
                DenyAccess();
            CheckLocal(targetSide);
            existing = level->AddNewItem(icPassword);
            existing->IsGroup = true;
            // Only the title is taken over here, not the fingerprint. Later rows from the same
            // source folder therefore come back to this folder through the comparison of titles
            // above.
            existing->ID = (*folder)->ID;
            Folders(targetSide).insert(existing->FingerPrint.toUpper(), existing);
        }
        level = &existing->SubItems();
    }
    return *level;
}

void TSyncApplier::TransferDocument(const TInfo2Item& source, int sourceSide, const TInfo2Item& target)
{
    if (source.InfoClass() != icDocument)
        return;
    CheckLocal(sourceSide);
    CheckLocal(3 - sourceSide);
    QByteArray bytes;
    // Declared after bytes, so it overwrites the document while the array still exists, also when
    // loading or saving raises.
    const auto wipe = qScopeGuard([&bytes] { std::fill(bytes.begin(), bytes.end(), '\0'); });
    {
        // The writing stream ends with this block, before the same array is opened for reading.
        QBuffer stream(&bytes);
        stream.open(QIODevice::WriteOnly);
        View(sourceSide).CurFile().LoadDocumentFromDB(source, stream);
    }
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    View(3 - sourceSide).CurFile().SaveDocumentToDB(target, stream);
}

void TSyncApplier::Add(TInfo2Item& source, int sourceSide)
{
    const int targetSide = 3 - sourceSide;
    ISyncDatabaseView& targetView = View(targetSide);
    TPassFile& sourceDatabase = Database(View(sourceSide));
    TPassFile& targetDatabase = Database(targetView);
    CheckLocal(targetSide);
    // Marked before the folder path is made, so that new folders appear in the rebuilt tree even
    // if the row fails later.
    Touch(targetSide);
    TInfo2Items& folder = EnsureFolderPath(source, targetSide);
    if (!CanInsertInto(folder, targetDatabase))
        DenyAccess();
    // The copy belongs to the target folder from here on, so each failure below has to take it out
    // again.
    TInfo2Item* copy = folder.Add();
    try {
        source.CopyPropsTo(*copy);
        copy->HistoryItems().Assign(source.HistoryItems());
        copy->Attachments().Assign(source.Attachments());
        sourceDatabase.CopyItemIcon(targetDatabase, source, *copy);
        targetView.DoCreateNewEntry(folder, *copy, true);
        // Registering stamps the copy with now; it is the source's version, so it keeps the source's time
        // and author, and the next comparison pairs the two without a difference.
        copy->AssignCDate(source.CDate());
        copy->Author = source.Author;
        TransferDocument(source, sourceSide, *copy);
        // The comparison lists a folder before its contents. Entered now, the new folder is found
        // as the parent's counterpart when the rows of its contents are applied.
        if (copy->IsGroup)
            Folders(targetSide).insert(copy->FingerPrint.toUpper(), copy);
    } catch (...) {
        // The copy is asked for its collection, as registering may have moved it. The exception
        // goes on to ApplyRow, which logs it.
        if (TInfo2Items* holder = copy->Collection())
            holder->Delete(holder->IndexOf(copy));
        throw;
    }
}

void TSyncApplier::Move(TInfo2Item& moving, const TInfo2Item& other, int movingSide)
{
    TPassFile& database = Database(View(movingSide));
    // Stays null when the counterpart's folder has no match on this side. Unlike Add, a move makes
    // no folders, so the row is then denied.
    TInfo2Items* target = nullptr;
    if (const TInfo2Item* otherParent = other.ParentItem()) {
        if (TInfo2Item* folder = FindFolder(otherParent->FingerPrint, movingSide))
            target = &folder->SubItems();
    } else {
        target = &database.Passwords();
    }
    // The null test must come first, as the other two use the target.
    if (target == nullptr || !CanModifyLevel(*target, database) || !TInfo2Items::CanMoveTo(moving, *target))
        DenyAccess();
    CheckLocal(movingSide);
    Touch(movingSide);
    moving.MoveTo(*target);
}

// Overwrites the target in place, so it keeps its position in the tree. It tests no rights itself
// but relies on the comparison, which lists a modified pair only when both items take part and so
// may be changed.
void TSyncApplier::Update(const TInfo2Item& source, TInfo2Item& target, int targetSide)
{
    const int sourceSide = 3 - targetSide;
    CheckLocal(targetSide);
    Touch(targetSide);
    source.CopyPropsTo(target);
    target.HistoryItems().Assign(source.HistoryItems());
    target.Attachments().Assign(source.Attachments());
    Database(View(sourceSide)).CopyItemIcon(Database(View(targetSide)), source, target);
    TransferDocument(source, sourceSide, target);
}

void TSyncApplier::Delete(TInfo2Item& item, int side)
{
    if (!item.CanDelete())
        DenyAccess();
    CheckLocal(side);
    Touch(side);
    // The item is moved, not destroyed: pointers to it in other rows and in the folder map stay
    // usable, and a later comparison finds it in the bin and can recommend deleting its
    // counterpart.
    item.MoveTo(Database(View(side)).TrashCan());
}

} // namespace sv
