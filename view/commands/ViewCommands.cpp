/*
 * Puts together the command groups of a view. The constructor hands each group the same context,
 * adds the view interfaces or callbacks that some of them need, and passes a few groups references
 * to others made before them. BindCommands is a separate second step, to be called once the view's
 * actions exist.
 */
#include "view/commands/ViewCommands.h"

#include "view/commands/ClipboardCommands.h"
#include "view/commands/CopyPasteCommands.h"
#include "view/commands/DatabaseCommands.h"
#include "view/commands/DocumentCommand.h"
#include "view/commands/DuplicateCommands.h"
#include "view/commands/EditingCommands.h"
#include "view/commands/EntryCommands.h"
#include "view/commands/FolderCommands.h"
#include "view/commands/InsertDataMenu.h"
#include "view/commands/OrderCommands.h"
#include "view/commands/PasswordToolCommands.h"
#include "view/commands/SearchCommands.h"
#include "view/commands/ShortcutCommand.h"
#include "view/commands/TanCommands.h"
#include "view/commands/TemplateCommand.h"
#include "view/commands/TextCommands.h"

namespace sv {

// Members are initialised in the order the header declares them, whatever the order of this list.
// m_editing must stay declared before m_entries, and m_copyPaste and m_passwordTools before
// m_database, because the later group is built from references to the earlier ones.
TViewCommands::TViewCommands(const TViewCommandContext& context, IViewSaving& saving,
                             const std::function<void()>& updateMenuItems, TViewChangeQueue& changes,
                             ISearchDialogView& searchView, std::function<QPlainTextEdit*()> commentsMemo,
                             std::function<void(const QAction&)> insertData, TViewQuickSearch& quickSearch,
                             ISyncView& syncView)
    : m_editing(std::make_unique<TEditingCommands>(context)),
      m_entries(std::make_unique<TEntryCommands>(context, *m_editing)),
      m_folders(std::make_unique<TFolderCommands>(context)), m_clipboard(std::make_unique<TClipboardCommands>(context)),
      m_order(std::make_unique<TOrderCommands>(context)),
      m_tans(std::make_unique<TTanCommands>(context, updateMenuItems)),
      m_shortcut(std::make_unique<TShortcutCommand>(context)),
      m_copyPaste(std::make_unique<TCopyPasteCommands>(context)),
      m_duplicates(std::make_unique<TDuplicateCommands>(context, changes)),
      m_search(std::make_unique<TSearchCommands>(context, searchView)),
      m_text(std::make_unique<TTextCommands>(context, std::move(commentsMemo))),
      m_document(std::make_unique<TDocumentCommand>(context)),
      m_insertData(std::make_unique<TInsertDataMenu>(context, std::move(insertData))),
      m_passwordTools(std::make_unique<TPasswordToolCommands>(context, searchView)),
      m_template(std::make_unique<TTemplateCommand>(context)),
      m_database(std::make_unique<TViewDatabaseCommands>(
          context, TViewDatabaseParts{saving, *m_copyPaste, *m_passwordTools, quickSearch, syncView}))
{
}

// Defaulted here rather than in the header, which only forward-declares the groups: a unique_ptr
// can delete its object only where the type is complete.
TViewCommands::~TViewCommands() = default;

// Forwards to the groups' own BindCommands. The constructor binds nothing itself, so a new group
// with rows in the action table needs its line here.
void TViewCommands::BindCommands()
{
    m_editing->BindCommands();
    m_entries->BindCommands();
    m_folders->BindCommands();
    m_clipboard->BindCommands();
    m_order->BindCommands();
    m_tans->BindCommands();
    m_shortcut->BindCommands();
    m_copyPaste->BindCommands();
    m_duplicates->BindCommands();
    m_search->BindCommands();
    m_text->BindCommands();
    m_document->BindCommands();
    m_passwordTools->BindCommands();
    m_template->BindCommands();
    m_database->BindCommands();
}

} // namespace sv
