#include "MainView.h"

#include "ListSelectionStub.h"

#include "model/Info2Items.h"
#include "model/PassFile.h"

#include <map>

namespace sv {

// Until the folder tree and the entry list land: the selection is what was set last.
namespace {

struct TStubSelection
{
    TInfo2Items* Folder = nullptr;
    std::vector<TInfo2Item*> Items;
};

// Created on the first call and shared by all views, with the view's address as the key.
std::map<const TMainView*, TStubSelection>& Selections()
{
    static std::map<const TMainView*, TStubSelection> selections;
    return selections;
}

} // namespace

void SetStubSelection(const TMainView& view, TInfo2Items* folder, std::vector<TInfo2Item*> items)
{
    Selections()[&view] = TStubSelection{folder, std::move(items)};
}

TInfo2Items* TMainView::ActiveCollection() const
{
    const auto found = Selections().find(this);
    // A view with no selection set yet answers null, and SelectedListItems an empty list.
    return found != Selections().end() ? found->second.Folder : nullptr;
}

std::vector<TInfo2Item*> TMainView::SelectedListItems() const
{
    const auto found = Selections().find(this);
    return found != Selections().end() ? found->second.Items : std::vector<TInfo2Item*>{};
}

void TMainView::RefreshCurrentView() {}

void TMainView::BuildTree() {}

void TMainView::SelectItem(TInfo2Item* item)
{
    SetStubSelection(*this, item != nullptr ? item->Collection() : nullptr, {item});
}

} // namespace sv
