/*
 * Lets the user pick an icon through the installed selector and applies the result to an item.
 * SelectEntryIcon only forwards to the slot, whose default shows a notice and chooses nothing.
 * SelectItemIcon builds on it: it edits a copy of the item's icon, copies it back after a choice,
 * and handles changed icon lists separately.
 */
#include "entries/EntryIconSelector.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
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
    // Callers read this flag whatever the answer is, so it is set even when nothing is chosen.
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

bool SelectItemIcon(QWidget* owner, IEntryEditorView& view, TInfo2Item& item, int defaultIndex,
                    const QString& entryAddress)
{
    // A negative index means no icon yet: with ImageIndex -1 and defaultIndex 12 the selector
    // starts at 12. Working on a copy keeps the item unchanged after a Cancel.
    TEntryIconChoice choice{item.ImageIndex < 0 ? defaultIndex : item.ImageIndex, item.ImageCustom, item.ImageName};
    bool listsChanged = false;
    const bool chosen = SelectEntryIcon(owner, view, choice, listsChanged, false, entryAddress);
    if (chosen) {
        item.ImageIndex = choice.ImageIndex;
        item.ImageCustom = choice.ImageCustom;
        item.ImageName = choice.ImageName;
        // WorkingFile is null while the database is locked or closed; the item then gets its new
        // icon without the checksum update.
        if (const TPassFile* database = view.WorkingFile())
            item.UpdateImage(database->IconItems());
    }
    // Outside the test of chosen on purpose, since custom icons may have changed before a Cancel.
    // A choice alone does not mark the database modified here; the caller learns of it from the
    // return value.
    if (listsChanged) {
        view.LoadImageLists(true);
        view.MarkModified(true);
    }
    return chosen;
}

} // namespace sv
