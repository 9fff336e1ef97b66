#pragma once

#include "databases/core/sync/SyncDifferences.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>

#include <functional>
#include <vector>

namespace sv {

class ISyncDatabaseView;
class TInfo2Item;
class TInfo2Items;

// Where applying a synchronisation reports its progress: shown with a caption and the number of rows,
// stepped with the row's place before it is applied, hidden when the run ends however it ends.
class ISyncProgress
{
public:
    virtual ~ISyncProgress() = default;
    virtual void ShowProgress(const QString& caption, int maximum) = 0;
    // True when the user cancelled.
    virtual bool StepProgress(const QString& caption, const QString& detail, int position) = 0;
    virtual void HideProgress() = 0;
};

// Applies the checked rows of a synchronisation to the two views' databases, one row at a time on this
// thread, each in its own error scope, with two log lines per row. The progress shows the row; a cancel
// stops before the next one, and the rows applied so far stay applied. The views rebuild their trees
// once, after the run, not after each row.
class TSyncApplier
{
public:
    using TLog = std::function<void(const QString& line)>;

    // Without progress the run reports nothing and is not cancelled.
    TSyncApplier(ISyncDatabaseView& first, ISyncDatabaseView& second, TLog log, ISyncProgress* progress = nullptr);

    // The number of rows applied.
    int Apply(const std::vector<TSyncNodeData>& rows);
    bool Stopped() const noexcept { return m_stopped; }

    // The row's log message; empty for an action that does nothing.
    static QString RowMessage(const TSyncNodeData& row);

private:
    // True when the row changed a database.
    bool ApplyRow(const TSyncNodeData& row);
    void Add(TInfo2Item& source, int sourceSide);
    void Move(TInfo2Item& moving, const TInfo2Item& other, int movingSide);
    void Update(const TInfo2Item& source, TInfo2Item& target, int targetSide);
    void Delete(TInfo2Item& item, int side);
    // The folder of the target database that receives a copy of source: its parent's counterpart, else
    // the chain of its folder titles, found or made level by level.
    TInfo2Items& EnsureFolderPath(const TInfo2Item& source, int targetSide);
    void TransferDocument(const TInfo2Item& source, int sourceSide, const TInfo2Item& target);
    void CheckLocal(int side) const;
    // The side's database is about to change: its view's tree is rebuilt after the run.
    void Touch(int side);
    // The folders of a side by fingerprint, made at the first need and kept up to date with the folders
    // the rows add, so that no row walks a tree.
    QHash<QString, TInfo2Item*>& Folders(int side);
    TInfo2Item* FindFolder(const QString& fingerprint, int side);

    ISyncDatabaseView& View(int side) const { return side == 1 ? m_first : m_second; }

    ISyncDatabaseView& m_first;
    ISyncDatabaseView& m_second;
    TLog m_log;
    ISyncProgress* m_progress;
    bool m_stopped = false;
    std::array<bool, 2> m_touched{};
    std::array<std::optional<QHash<QString, TInfo2Item*>>, 2> m_folders;
};

} // namespace sv
