#pragma once

#include "databases/sync/SyncDifferences.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>

#include <functional>
#include <vector>

namespace sv {

class ISyncView;
class TInfo2Item;
class TInfo2Items;

// Applies the checked rows of a synchronisation to the two views' databases, one row at a time on this
// thread, each in its own error scope, with two log lines per row. The progress window shows the row;
// its Cancel stops before the next one, and the rows applied so far stay applied. The views rebuild their
// trees once, after the run, not after each row.
class TSyncApplier
{
public:
    using TLog = std::function<void(const QString& line)>;

    TSyncApplier(ISyncView& first, ISyncView& second, TLog log);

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

    ISyncView& View(int side) const { return side == 1 ? m_first : m_second; }

    ISyncView& m_first;
    ISyncView& m_second;
    TLog m_log;
    bool m_stopped = false;
    std::array<bool, 2> m_touched{};
    std::array<std::optional<QHash<QString, TInfo2Item*>>, 2> m_folders;
};

} // namespace sv
