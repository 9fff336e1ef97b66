#pragma once

#include "entries/EntryEditorView.h"

class QWidget;

namespace sv {

class ICustomIcons;
class TInfo2Items;
struct TCurFile;

// What the synchronisation and the search and replace use of a database view. They live below the view
// and never see it; the view implements it beside the entry dialogs' interface, with the same members.
class ISyncView
{
public:
    virtual ~ISyncView() = default;
    // The open database; none while it is locked or closed.
    virtual TPassFile* WorkingFile() const = 0;
    // Its record: the display path, the read-only state, where it lies and its documents.
    virtual const TCurFile& CurFile() const = 0;
    virtual const IEntryIconList& imlMainSmall() const = 0;
    // The open database's custom icons, as ItemImageIndex reads them; none without a database.
    virtual const ICustomIcons* CustomIcons() const = 0;
    // The view's widget, the owner of the dialogs it opens.
    virtual QWidget* ViewWidget() = 0;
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
    explicit TSyncViewUpdate(ISyncView& view) : m_view(view) { m_view.BeginUpdate(); }
    TSyncViewUpdate(const TSyncViewUpdate&) = delete;
    TSyncViewUpdate& operator=(const TSyncViewUpdate&) = delete;
    ~TSyncViewUpdate() { m_view.EndUpdate(); }

private:
    ISyncView& m_view;
};

} // namespace sv
