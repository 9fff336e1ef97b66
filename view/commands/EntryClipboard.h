#pragma once

#include <QPointer>

#include <unordered_set>
#include <vector>

namespace sv {

class TInfo2Item;
class TMainView;

// The pending copy or cut of entries and folders, shared by every view of the process. It never reaches
// the system clipboard: its references are valid only while the source view keeps its database open, so
// closing or locking that view ends it.
struct TEntryClipboard
{
    std::vector<TInfo2Item*> CopyList;
    std::vector<TInfo2Item*> CutList;
    QPointer<TMainView> SourceView;
    // The rows drawn dimmed in the source view.
    std::unordered_set<const TInfo2Item*> Marked;
    bool PasteRunning = false;

    bool IsEmpty() const { return CopyList.empty() && CutList.empty(); }
    bool IsMarked(const TInfo2Item* item) const { return !Marked.empty() && Marked.count(item) != 0; }
    void Clear()
    {
        CopyList.clear();
        CutList.clear();
        Marked.clear();
        SourceView.clear();
    }
};

TEntryClipboard& EntryClipboard();

} // namespace sv
