#pragma once

#include <memory>

namespace sv {

struct TViewCommandContext;
class TClipboardCommands;
class TEditingCommands;
class TEntryCommands;
class TFolderCommands;
class TOrderCommands;

// The command groups of one view, made with the view; the bindings and the tests reach a command
// through them (view.Commands().Entries().acAddExecute(icPassword)).
class TViewCommands
{
public:
    explicit TViewCommands(const TViewCommandContext& context);
    ~TViewCommands();
    TViewCommands(const TViewCommands&) = delete;
    TViewCommands& operator=(const TViewCommands&) = delete;

    TEditingCommands& Editing() const { return *m_editing; }
    TEntryCommands& Entries() const { return *m_entries; }
    TFolderCommands& Folders() const { return *m_folders; }
    TClipboardCommands& Clipboard() const { return *m_clipboard; }
    TOrderCommands& Order() const { return *m_order; }

    // Binds every group's rows; the view's actions are made by then.
    void BindCommands();

private:
    std::unique_ptr<TEditingCommands> m_editing;
    std::unique_ptr<TEntryCommands> m_entries;
    std::unique_ptr<TFolderCommands> m_folders;
    std::unique_ptr<TClipboardCommands> m_clipboard;
    std::unique_ptr<TOrderCommands> m_order;
};

} // namespace sv
