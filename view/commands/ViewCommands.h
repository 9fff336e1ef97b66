#pragma once

#include <functional>
#include <memory>

class QAction;

class QPlainTextEdit;

namespace sv {

struct TViewCommandContext;
class TClipboardCommands;
class TCopyPasteCommands;
class TViewDatabaseCommands;
class IViewSaving;
class TDocumentCommand;
class TDuplicateCommands;
class TEditingCommands;
class TEntryCommands;
class ISearchDialogView;
class TFolderCommands;
class TInsertDataMenu;
class TOrderCommands;
class TSearchCommands;
class TShortcutCommand;
class TTanCommands;
class TTextCommands;
class TViewChangeQueue;
class ISyncView;
class TPasswordToolCommands;
class TTemplateCommand;
class TViewQuickSearch;

// The command groups of one view, made with the view; the bindings and the tests reach a command
// through them (view.Commands().Entries().acAddExecute(icPassword)).
class TViewCommands
{
public:
    // saving: what the save commands see of the view; updateMenuItems: the view's TAN and custom menus follow a command
    // that changed them; changes: the view's queue of changed items; searchView: the view as the search dialogs see it;
    // commentsMemo: the memo the details pane's comments menu was opened on; quickSearch: the search box over the
    // entry list; syncView: the view as the synchronisation sees it.
    TViewCommands(const TViewCommandContext& context, IViewSaving& saving, const std::function<void()>& updateMenuItems,
                  TViewChangeQueue& changes, ISearchDialogView& searchView,
                  std::function<QPlainTextEdit*()> commentsMemo, std::function<void(const QAction&)> insertData,
                  TViewQuickSearch& quickSearch, ISyncView& syncView);
    ~TViewCommands();
    TViewCommands(const TViewCommands&) = delete;
    TViewCommands& operator=(const TViewCommands&) = delete;

    TEditingCommands& Editing() const { return *m_editing; }
    TEntryCommands& Entries() const { return *m_entries; }
    TFolderCommands& Folders() const { return *m_folders; }
    TClipboardCommands& Clipboard() const { return *m_clipboard; }
    TOrderCommands& Order() const { return *m_order; }
    TTanCommands& Tans() const { return *m_tans; }
    TShortcutCommand& Shortcut() const { return *m_shortcut; }
    TCopyPasteCommands& CopyPaste() const { return *m_copyPaste; }
    TDuplicateCommands& Duplicates() const { return *m_duplicates; }
    TSearchCommands& Search() const { return *m_search; }
    TTextCommands& Text() const { return *m_text; }
    TDocumentCommand& Document() const { return *m_document; }
    TInsertDataMenu& InsertData() const { return *m_insertData; }
    TViewDatabaseCommands& Database() const { return *m_database; }
    TPasswordToolCommands& PasswordTools() const { return *m_passwordTools; }
    TTemplateCommand& Template() const { return *m_template; }

    // Binds every group's rows; the view's actions are made by then.
    void BindCommands();

private:
    std::unique_ptr<TEditingCommands> m_editing;
    std::unique_ptr<TEntryCommands> m_entries;
    std::unique_ptr<TFolderCommands> m_folders;
    std::unique_ptr<TClipboardCommands> m_clipboard;
    std::unique_ptr<TOrderCommands> m_order;
    std::unique_ptr<TTanCommands> m_tans;
    std::unique_ptr<TShortcutCommand> m_shortcut;
    std::unique_ptr<TCopyPasteCommands> m_copyPaste;
    std::unique_ptr<TDuplicateCommands> m_duplicates;
    std::unique_ptr<TSearchCommands> m_search;
    std::unique_ptr<TTextCommands> m_text;
    std::unique_ptr<TDocumentCommand> m_document;
    std::unique_ptr<TInsertDataMenu> m_insertData;
    std::unique_ptr<TPasswordToolCommands> m_passwordTools;
    std::unique_ptr<TTemplateCommand> m_template;
    std::unique_ptr<TViewDatabaseCommands> m_database;
};

} // namespace sv
