#pragma once

#include "entries/EntryEditorView.h"

class QWidget;

namespace sv {

class ICustomIcons;
class TInfo2Items;

// What the synchronisation and the search and replace use of a database view, beyond what the entry
// dialogs use. They live below the view and never see it; the view implements it.
class ISyncView : public IEntryEditorView
{
public:
    // The view's widget, the owner of the dialogs it opens.
    virtual QWidget* ViewWidget() = 0;
    // The open database's custom icons, as ItemImageIndex reads them; none without a database.
    virtual const ICustomIcons* CustomIcons() const = 0;
    // Registers a new item added to target: moves it there, stamps its author and marks the database modified.
    virtual void DoCreateNewEntry(TInfo2Items& target, TInfo2Item& item, bool silent = false) = 0;
    // Fills the folder tree again from the database.
    virtual void BuildTree() = 0;
};

} // namespace sv
