#pragma once

#include <vector>

namespace sv {

class TInfo2Item;

// Drag and drop of entries and folders inside the view's folder tree and entry list. The view owns
// it; the trees' drag events come here.
class TViewDragDrop
{
public:
    // The items of the drag in progress, in selection order; empty when no drag runs.
    const std::vector<TInfo2Item*>& DraggedItems() const { return FDraggedItems; }
    // Forgets the dragged items: at the end of a drag, and when the view empties, before they are freed.
    void Clear() { FDraggedItems.clear(); }

private:
    std::vector<TInfo2Item*> FDraggedItems;
};

} // namespace sv
