#pragma once

#include "view/commands/CommandGroup.h"

#include <functional>

class QPlainTextEdit;

namespace sv {

// Select all and the word wrap of the details pane's memos.
class TTextCommands : public TViewCommandGroup
{
public:
    // commentsMemo: the memo the details pane's comments menu was opened on, if any.
    TTextCommands(const TViewCommandContext& context, std::function<QPlainTextEdit*()> commentsMemo);

    // The focused text box's whole text, else every row of the entry list.
    void acSelectAllExecute();
    // Toggles "WordWrapMemo"; the memo the comments menu was opened on follows it at once.
    void acWordwrapCommentsExecute();

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    std::function<QPlainTextEdit*()> CommentsMemo;
};

} // namespace sv
