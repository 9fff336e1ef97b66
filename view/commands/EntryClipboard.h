#pragma once

#include <QPointer>
#include <QWidget>

#include <unordered_set>
#include <vector>

namespace sv {

class TCopyPasteCommands;
class TInfo2Item;

// The pending copy or cut of entries and folders, shared by every view of the process. It never reaches
// the system clipboard: its references are valid only while the source view keeps its database open, so
// closing or locking that view ends it.
struct TEntryClipboard
{
    std::vector<TInfo2Item*> CopyList;
    std::vector<TInfo2Item*> CutList;
    // The view the items come from, and its copy and paste commands, which live as long as it does.
    QPointer<QWidget> SourceView;
    TCopyPasteCommands* SourceCommands = nullptr;
    // The rows drawn dimmed in the source view.
    std::unordered_set<const TInfo2Item*> Marked;
    bool PasteRunning = false;

    void SetSource(QWidget& view, TCopyPasteCommands& commands)
    {
        SourceView = &view;
        SourceCommands = &commands;
    }
    // The source view's commands; none once that view is gone.
    TCopyPasteCommands* Source() const { return SourceView ? SourceCommands : nullptr; }
    bool IsEmpty() const { return CopyList.empty() && CutList.empty(); }
    bool IsMarked(const TInfo2Item* item) const { return !Marked.empty() && Marked.count(item) != 0; }
    void Clear()
    {
        CopyList.clear();
        CutList.clear();
        Marked.clear();
        SourceView.clear();
        SourceCommands = nullptr;
    }
};

TEntryClipboard& EntryClipboard();

} // namespace sv
