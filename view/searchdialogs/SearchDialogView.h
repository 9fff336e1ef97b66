#pragma once

#include "entries/EntryEditorView.h"

class QWidget;

namespace sv {

class ICustomIcons;

// What the search dialogs use of a database view, beyond what the entry dialogs use: they live below
// the view and never see it. The view implements it.
class ISearchDialogView : public IEntryEditorView
{
public:
    // The view's widget: the dialogs hold it weakly, since a view can go while they are open.
    virtual QWidget* ViewWidget() = 0;
    virtual bool ViewLocked() const = 0;
    // The open database's custom icons, as ItemImageIndex reads them; none without a database.
    virtual const ICustomIcons* CustomIcons() const = 0;
    // Shows the folder that holds the item and selects its row.
    virtual void LocateInfoItem(TInfo2Item* item) = 0;
};

} // namespace sv
