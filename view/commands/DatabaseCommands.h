#pragma once

#include "view/commands/CommandGroup.h"

namespace sv {

class IViewSaving;
class TCopyPasteCommands;

// The commands on the database as a whole: save, save as, the numbered backup and the change of
// protection.
class TViewDatabaseCommands : public TViewCommandGroup
{
public:
    TViewDatabaseCommands(const TViewCommandContext& context, IViewSaving& saving, TCopyPasteCommands& copyPaste);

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

    // Binds the group's rows of the action table.
    void BindCommands();

private:
    IViewSaving& m_saving;
    TCopyPasteCommands& m_copyPaste;
};

} // namespace sv
