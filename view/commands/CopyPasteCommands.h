#pragma once

#include "view/commands/CommandGroup.h"

#include <functional>
#include <vector>

namespace sv {

class TInfo2Item;
class TFolderTreeNode;

// What one step of a long run over items did: Stop ends the run there.
enum class TItemStep { Skipped, Done, Stop };

// The view's own copy, cut and paste of entries and folders, within one database and between two.
class TCopyPasteCommands : public TViewCommandGroup
{
public:
    explicit TCopyPasteCommands(const TViewCommandContext& context);

    // Ends the pending copy or cut: both lists and the source view are cleared and no row is dimmed.
    void FinalizeCopyCut();
    void acCopyExecute();
    void acCutExecute();
    void acPasteExecute();
    // Runs the step for each item under the progress window, the view disabled: the item's title and
    // position shown, Cancel ends the run, an error is shown with Ignore (the next item) and Cancel. The
    // number of steps that returned Done.
    int RunItemSteps(const char* caption, const char* errorCaption, const std::vector<TInfo2Item*>& items,
                     const std::function<TItemStep(int index, TInfo2Item& item)>& step);

    // Entries that a cut moved here from another database: they are gone from there, so closing this one
    // without saving would lose them.
    bool HoldsMovedEntries() const { return FHoldsMovedEntries; }
    // The database was saved or closed: no moved entry can be lost any more.
    void ForgetMovedEntries() { FHoldsMovedEntries = false; }

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    // The pending copy or cut ends on the view it came from, or on this one when there is none.
    void DiscardPendingCopyCut();

    bool FHoldsMovedEntries = false;
};

} // namespace sv
