#pragma once

namespace sv {

class TInfo2Item;
class TInfo2Items;
class TPassFile;
struct TCurFile;

// What applying a synchronisation uses of a database view: its database and record, and the view's way
// of registering changes. The dialogs' ISyncView adds the icons and the widget to it.
class ISyncDatabaseView
{
public:
    virtual ~ISyncDatabaseView() = default;
    // The open database; none while it is locked or closed.
    virtual TPassFile* WorkingFile() const = 0;
    // Its record: the display path, the read-only state, where it lies and its documents.
    virtual const TCurFile& CurFile() const = 0;
    // True marks the database modified, with its time stamp and the automatic saving.
    virtual void MarkModified(bool modified) = 0;
    // Registers a new item added to target: moves it there, stamps its author and marks the database modified.
    virtual void DoCreateNewEntry(TInfo2Items& target, TInfo2Item& item, bool silent = false) = 0;
    // Fills the folder tree again from the database.
    virtual void BuildTree() = 0;
    // A batch of changes: between the outermost pair the view keeps its tree, list and status bar as they
    // are and notes what the changes ask for; EndUpdate brings them up to date once. Use TSyncViewUpdate.
    virtual void BeginUpdate() = 0;
    // Never raises: it runs while a batch unwinds.
    virtual void EndUpdate() noexcept = 0;
};

// Holds the view's update for a scope, so that a cancelled or failing batch ends it too.
class TSyncViewUpdate
{
public:
    explicit TSyncViewUpdate(ISyncDatabaseView& view) : m_view(view) { m_view.BeginUpdate(); }
    TSyncViewUpdate(const TSyncViewUpdate&) = delete;
    TSyncViewUpdate& operator=(const TSyncViewUpdate&) = delete;
    ~TSyncViewUpdate() { m_view.EndUpdate(); }

private:
    ISyncDatabaseView& m_view;
};

} // namespace sv
