#pragma once

#include "view/commands/CommandGroup.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>

namespace sv {

class IEntryEditorView;
class ISyncView;
class IViewSaving;
class TCopyPasteCommands;
class TPasswordToolCommands;
class TViewQuickSearch;

// The parts of the view the database commands reach beyond the context.
struct TViewDatabaseParts
{
    IViewSaving& Saving;
    TCopyPasteCommands& CopyPaste;
    TPasswordToolCommands& Tools;
    TViewQuickSearch& QuickSearch;
    // The view as the synchronisation and the search and replace see it.
    ISyncView& SyncView;
};

// The commands on the database as a whole: save, save as, the numbered backup and the change of
// protection; Refresh, Properties, import, export, print, synchronisation, the sharing commands, the top
// bar and the search commands.
class TViewDatabaseCommands : public TViewCommandGroup
{
public:
    TViewDatabaseCommands(const TViewCommandContext& context, const TViewDatabaseParts& parts);

    // The Save command: nothing while a save runs; the save right checked (silently with SilentSave);
    // the modified state cleared only when the save succeeded and nothing changed meanwhile. True when
    // the database was written.
    bool acSaveListExecute();
    // Writes the database to its record's file; the modified state is cleared as acSaveListExecute says.
    bool SaveWorkingFile();
    // Save as: the database written under a name the user chooses, which becomes its file.
    void acSaveListAsExecute();
    // The numbered backup: chosen by the user (nothing in top-bar mode; always written and announced), or
    // after a save or an opening (written only when due, without a word).
    void acBackupExecute(bool chosen);
    // The change of protection of a plain or container file: the new file replaces the old one only once
    // it opens with the new key, and only then do the record and the database take the new protection.
    void acChangeListAccessKeyExecute();
    // The notice: the key rests on identifiers that others can know; Yes opens the change of protection.
    void ShowIdentifierKeyNotice();

    // The database properties on a start page (0 General, 1 Content, 4 Backup, 6 Security), with what a
    // confirmed dialog changes in the view.
    void RunDatabaseProperties(int startPage);
    void acRemoteBackupExecute();
    void acRefreshExecute();
    void acImportListExecute();
    void acExportListExecute();
    void acPrintListExecute();
    void acPrintFolderExecute();
    void acPrintPasswordExecute();
    void acSynchronizeExecute();
    // The sharing commands act on server databases, which this program cannot reach.
    void RunSharingCommand();
    void acTopBarExecute();
    void acSearchExecute();
    void acSearchAndReplaceExecute();
    void acSearchDuplicatesExecute();
    void acExitSearchExecute();

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    bool IsServerDatabase() const;
    void CheckDatabaseFeature(std::uint32_t right, quint32 feature);
    void ConfirmSensitiveOutput(int prompt);
    void ShowAddActionsByTypes();
    void RebuildTree();
    void FocusEntryList();
    void RunPrint(const std::function<void(IEntryEditorView&)>& print);

    IViewSaving& m_saving;
    TCopyPasteCommands& m_copyPaste;
    TPasswordToolCommands& m_tools;
    TViewQuickSearch& m_quickSearch;
    ISyncView& m_syncView;
};

} // namespace sv
