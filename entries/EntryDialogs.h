#pragma once

#include <memory>

class QWidget;

namespace sv {

class TInfo2Item;
class TMainView;

// The entry and folder dialogs that the views open. The full editors register their own; until then the
// stand-ins are installed. Each returns true when the user confirmed with OK; a cancelled dialog leaves
// the item exactly as it was.
class IEntryDialogs
{
public:
    virtual ~IEntryDialogs() = default;
    virtual bool ShowNewEntryDialog(QWidget* owner, TMainView* view, TInfo2Item& item) = 0;
    virtual bool ShowModifyEntryDialog(QWidget* owner, TMainView* view, TInfo2Item& item, bool readOnly) = 0;
    virtual bool ShowGroupPropertiesDialog(QWidget* owner, TMainView* view, TInfo2Item& folder) = 0;
    virtual bool ShowDocumentEntryDialog(TMainView* view, TInfo2Item& item, bool readOnly) = 0;
};

// The installed dialogs (the stand-ins until others are installed).
IEntryDialogs& EntryDialogs();
// Installs a replacement (nullptr: the stand-ins) and returns the one it replaces.
std::unique_ptr<IEntryDialogs> SetEntryDialogs(std::unique_ptr<IEntryDialogs> dialogs);

bool ShowNewEntryDialog(QWidget* owner, TMainView* view, TInfo2Item& item);
bool ShowModifyEntryDialog(QWidget* owner, TMainView* view, TInfo2Item& item, bool readOnly);
bool ShowGroupPropertiesDialog(QWidget* owner, TMainView* view, TInfo2Item& folder);
bool ShowDocumentEntryDialog(TMainView* view, TInfo2Item& item, bool readOnly);

} // namespace sv
