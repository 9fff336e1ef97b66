#include "entries/EntryIconSelector.h"

#include "platform/Slot.h"
#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {

namespace {

TSlot<IEntryIconSelector>& Slot()
{
    static TSlot<IEntryIconSelector> slot{std::in_place_type<IEntryIconSelector>};
    return slot;
}

} // namespace

bool IEntryIconSelector::SelectEntryIcon(QWidget*, IEntryEditorView&, TEntryIconChoice&, bool& listsChanged, bool,
                                         const QString&)
{
    listsChanged = false;
    ShowFeatureNotAvailable();
    return false;
}

IEntryIconSelector& EntryIconSelector()
{
    return Slot().Get();
}

std::unique_ptr<IEntryIconSelector> SetEntryIconSelector(std::unique_ptr<IEntryIconSelector> selector)
{
    return Slot().Set(std::move(selector));
}

bool SelectEntryIcon(QWidget* owner, IEntryEditorView& view, TEntryIconChoice& choice, bool& listsChanged,
                     bool hideCustomTab, const QString& entryAddress)
{
    return EntryIconSelector().SelectEntryIcon(owner, view, choice, listsChanged, hideCustomTab, entryAddress);
}

} // namespace sv
