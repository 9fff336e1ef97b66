#pragma once

#include "databases/core/sync/SyncDatabaseView.h"
#include "entries/EntryEditorView.h"

class QWidget;

namespace sv {

class ICustomIcons;

// What the synchronisation dialogs and the search and replace use of a database view. They live below
// the view and never see it; the view implements it beside the entry dialogs' interface, with the same
// members.
class ISyncView : public ISyncDatabaseView
{
public:
    virtual const IEntryIconList& imlMainSmall() const = 0;
    // The open database's custom icons, as ItemImageIndex reads them; none without a database.
    virtual const ICustomIcons* CustomIcons() const = 0;
    // The view's widget, the owner of the dialogs it opens.
    virtual QWidget* ViewWidget() = 0;
};

} // namespace sv
