/*
 * A constant table describes the commands of the database view, one row each, and a single
 * function hands it out as a read-only span. A row carries the object name, caption, shortcut,
 * effect on the database and the optional marks for checkable, tag, hidden and picture. Rows are
 * filled by position, so the order of the struct's fields matters, and what a row leaves out takes
 * the struct's default. CreateDatabaseActions walks the rows and makes one QAction from each;
 * later code finds the action by the row's name, which therefore has to be unique.
 */
#include "view/ViewActionTable.h"

#include "core/model/ModelTypes.h"

namespace sv {
namespace {

// Needed in a row only where a later field follows, as in acSortAsc, which goes on to set
// Checkable. A row that stops earlier, such as acExportList, gets the same value from the struct's
// default, so a changing command left without a mark counts as one that only reads.
constexpr auto None = TActionChange::None;
// The choice between this mark and the next depends on the command's own enabling rule. acDelete
// has a rule that asks for a right, so the gate need not ask for the modify right on top; a
// read-only database still stops it.
constexpr auto WithRight = TActionChange::WithRight;
// For commands like acPaste or acMoveUp, whose own rule asks for no right: a missing modify right
// has to stop them at the gate, as a read-only database does.
constexpr auto NoRight = TActionChange::NoRight;
// A default QKeyCombination holds Qt::Key_unknown, which MakeAction tests for before it sets a
// shortcut. It fills the third place of rows that go on to later fields: acAddPassword has no key
// but still needs its change mark and tag.
constexpr QKeyCombination kNoKey = {};

// A command shown with a picture of the shared command lists, chosen by what it does.
constexpr TViewActionDef Pictured(TViewActionDef def, int image)
{
    // Image is the last field, so setting it within the braces would mean spelling out each field
    // before it. Here the row keeps its defaults and only the picture is replaced: acAdd arrives
    // with Image -1 and leaves with 140, its tag icPassword untouched. The parameter is a copy,
    // and the function is constexpr so that the table can stay a compile-time constant.
    def.Image = image;
    return def;
}
// Zero is a real picture, used by acRegeneratePassword. "No picture" is -1, so tests on Image must
// compare with >= 0 and not treat 0 as empty.
constexpr int kKeyImage = 0;
constexpr int kLockImage = 1;
constexpr int kCloseImage = 8;
constexpr int kCopyImage = 20;
// Goes to acCopyURLToClip, while acOpenURL takes picture 38, which keeps copying an address and
// opening it apart.
constexpr int kGlobeImage = 32;
constexpr int kOpenInBrowserImage = 38;
constexpr int kSaveImage = 47;
constexpr int kAddFavoriteImage = 50;
constexpr int kRemoveFavoriteImage = 51;
constexpr int kUserImage = 61;
constexpr int kSearchImage = 69;
constexpr int kPasswordFieldImage = 100;
// Only the general acAdd has it. The rows for single entry types, acAddPassword to acAddCustom,
// have no picture and are told apart by their tag; acAdd and acAddPassword share the tag
// icPassword.
constexpr int kAddImage = 140;
// Used by acModify, whose caption is "Properties". acGroupProps has the same caption but picture
// 144, and acFileProperties has none, so a caption does not identify a command.
constexpr int kEditImage = 141;
// Belongs to acDelete alone; acDeleteComplete and acDeleteGroup keep the default -1 and show no
// picture.
constexpr int kDeleteImage = 142;
constexpr int kNewFolderImage = 143;
constexpr int kFolderPropertiesImage = 144;
constexpr int kKeyboardImage = 145;

// Two commands never share a key: Qt runs neither of them then.
constexpr TViewActionDef kActions[] = {
    // New entries.
    Pictured({"acAdd", "Add", Qt::CTRL | Qt::Key_Insert, WithRight, false, icPassword}, kAddImage),
    {"acAddPassword", "Password", kNoKey, WithRight, false, icPassword},
    {"acAddCreditCard", "Credit card", kNoKey, WithRight, false, icCreditCard},
    {"acAddLicense", "Software license", kNoKey, WithRight, false, icLicense},
    {"acAddIdentity", "Identity", kNoKey, WithRight, false, icIdentity},
    {"acAddInformation", "Information", kNoKey, WithRight, false, icInformation},
    {"acAddECCard", "Banking", kNoKey, WithRight, false, icECCard},
    {"acAddEncryptedFile", "Encrypted file", kNoKey, WithRight, false, icEncryptedFile},
    {"acAddDocument", "Document", kNoKey, WithRight, false, icDocument},
    {"acAddRDP", "Remote desktop connection", kNoKey, WithRight, false, icRDP},
    {"acAddPuTTy", "PuTTY connection", kNoKey, WithRight, false, icPuTTy},
    {"acAddTeamViewer", "TeamViewer", kNoKey, WithRight, false, icTeamViewer},
    {"acAddCertificate", "Certificate", kNoKey, WithRight, false, icCertificate},
    {"acAddCustom", "Custom", kNoKey, WithRight, false, icCustom},
    {"acAddTemplate", "New template", Qt::CTRL | Qt::SHIFT | Qt::Key_N, WithRight},
    // Entries.
    Pictured({"acModify", "Properties", Qt::CTRL | Qt::Key_M}, kEditImage),
    Pictured({"acDelete", "Delete", Qt::CTRL | Qt::Key_Delete, WithRight}, kDeleteImage),
    {"acDeleteComplete", "Delete Permanently", Qt::SHIFT | Qt::Key_Delete, WithRight},
    {"acDuplicate", "Duplicate", Qt::CTRL | Qt::SHIFT | Qt::Key_C, WithRight},
    Pictured({"acCopy", "Copy", Qt::CTRL | Qt::Key_C}, kCopyImage),
    {"acCut", "Cut", Qt::CTRL | Qt::Key_X, WithRight},
    {"acPaste", "Paste", Qt::CTRL | Qt::Key_V, NoRight},
    {"acCreateLink", "New linked entry", kNoKey, WithRight},
    {"acCreateShellLink", "Create shortcut", Qt::CTRL | Qt::SHIFT | Qt::Key_K},
    {"acChangeType", "Change type", Qt::CTRL | Qt::SHIFT | Qt::Key_T, WithRight},
    Pictured({"acRegeneratePassword", "Regenerate password", Qt::CTRL | Qt::SHIFT | Qt::Key_R, WithRight}, kKeyImage),
    Pictured({"acCopyUserToClip", "User name", Qt::Key_F3}, kUserImage),
    Pictured({"acCopyPassToClip", "Password", Qt::Key_F2}, kPasswordFieldImage),
    Pictured({"acCopyURLToClip", "URL", Qt::Key_F4}, kGlobeImage),
    {"acCopyTAN", "Copy TAN to clipboard"},
    {"acEditTAN", "Edit active TAN", kNoKey, NoRight},
    {"acMarkTANasUsed", "Mark active TAN as used", kNoKey, NoRight},
    Pictured({"acOpenURL", "Open URL", Qt::Key_F5}, kOpenInBrowserImage),
    {"acOpenPath", "Open containing folder"},
    Pictured({"acAutoCompletion", "Auto-completion", Qt::Key_F6}, kKeyboardImage),
    {"acAutoSequences", "Auto-complete sequences", Qt::CTRL | Qt::Key_Q, NoRight},
    {"acPartialPassword", "Partial password", Qt::CTRL | Qt::SHIFT | Qt::Key_P},
    {"acCheckOldPasswords", "Clean-up", kNoKey, NoRight},
    {"acAnalyzePasswords", "Security check"},
    {"acSelectAll", "Select all", Qt::CTRL | Qt::Key_A},
    {"acWordwrapComments", "Word wrap", kNoKey, None, true},
    // Folders.
    Pictured({"acAddGroup", "New folder", kNoKey, WithRight}, kNewFolderImage),
    {"acDeleteGroup", "Delete", kNoKey, WithRight},
    {"acRenameGroup", "Rename", kNoKey, WithRight},
    Pictured({"acGroupProps", "Properties", kNoKey, WithRight}, kFolderPropertiesImage),
    {"acMoveUp", "Move up", Qt::CTRL | Qt::ALT | Qt::Key_Up, NoRight},
    {"acMoveDown", "Move down", Qt::CTRL | Qt::ALT | Qt::Key_Down, NoRight},
    // Favourites.
    Pictured({"acAddToFavorites", "Add to favorites", Qt::CTRL | Qt::Key_D, NoRight}, kAddFavoriteImage),
    Pictured({"acRemoveFromFavorites", "Remove from Favorites", Qt::CTRL | Qt::SHIFT | Qt::Key_D, NoRight},
             kRemoveFavoriteImage),
    {"acFavoritesMoveUp", "Move up", Qt::CTRL | Qt::SHIFT | Qt::Key_Up, NoRight},
    {"acFavoritesMoveDown", "Move down", Qt::CTRL | Qt::SHIFT | Qt::Key_Down, NoRight},
    {"acSortFavAscending", "Ascending", kNoKey, NoRight},
    {"acSortFavDescending", "Descending", kNoKey, NoRight},
    {"acFavorites", "Favorites", Qt::ALT | Qt::Key_C},
    // Order of the entry list.
    {"acSortAsc", "Ascending", kNoKey, None, true},
    {"acSortDesc", "Descending", kNoKey, None, true},
    {"acByImportance", "Importance", kNoKey, None, true, 1},
    {"acByDescription", "Description", kNoKey, None, true, 2},
    {"acByNumber", "Custom sort", kNoKey, None, true, 3},
    {"acByURL", "URL", kNoKey, None, true, 4},
    {"acByUsername", "User name", kNoKey, None, true, 5},
    {"acByPassword", "Password", kNoKey, None, true, 6},
    {"acByType", "Type", kNoKey, None, true, 7},
    {"acByModified", "Modification date", kNoKey, None, true, 8},
    {"acByExpiring", "Expires", kNoKey, None, true, 9},
    {"acByCategory", "Category", kNoKey, None, true, 10},
    {"acByComment", "Comments", kNoKey, None, true, 11},
    {"acByAccessed", "Last accessed", kNoKey, None, true, 12},
    // Order of the folder tree.
    {"acSortGroupNone", "<None>", kNoKey, None, true},
    {"acSortGroupName", "Name", kNoKey, None, true},
    {"acSortGroupCategory", "Category", kNoKey, None, true},
    {"acSortGroupAsc", "Ascending", kNoKey, None, true},
    {"acSortGroupDesc", "Descending", kNoKey, None, true},
    // Grouping of the list; grouping by sub-folders is reachable from no menu.
    {"acGroupNone", "(None)", kNoKey, None, true, 0},
    {"acGroupType", "Type", kNoKey, None, true, 1},
    {"acGroupCategory", "Category", kNoKey, None, true, 2},
    {"acGroupSubfolders", "Subfolders", kNoKey, None, true, 6, true},
    // Navigation.
    {"acBackGroup", "Back", Qt::ALT | Qt::Key_Left},
    {"acForwardGroup", "Forward", Qt::ALT | Qt::Key_Right},
    {"acUpGroup", "Up", Qt::ALT | Qt::Key_Up},
    {"acExpandAll", "Expand"},
    {"acCollapseAll", "Collapse"},
    {"acFolderSearch", "Search"},
    // Recycle bin and the database's lists.
    {"acEmptyRecyleBin", "Empty recycle bin", kNoKey, NoRight},
    {"acRestoreFromBin", "Restore", kNoKey, NoRight},
    {"acRestoreAll", "Restore all", kNoKey, NoRight},
    {"acEditCategories", "Categories", kNoKey, NoRight},
    {"acGlobalFields", "Global custom fields", kNoKey, NoRight},
    // The database.
    Pictured({"acSaveList", "Save", Qt::CTRL | Qt::Key_S, WithRight}, kSaveImage),
    {"acSaveListAs", "Save as", Qt::CTRL | Qt::SHIFT | Qt::Key_S},
    {"acBackup", "Backup", Qt::CTRL | Qt::Key_B},
    {"acRemoteBackup", "Remote backup"},
    {"acImportList", "Import", kNoKey, WithRight},
    {"acExportList", "Export"},
    {"acPrintList", "Print", Qt::CTRL | Qt::Key_P},
    {"acPrintFolder", "Print"},
    {"acPrintPassword", "Print"},
    Pictured({"acLock", "Lock", Qt::CTRL | Qt::SHIFT | Qt::Key_L}, kLockImage),
    Pictured({"acClose", "Close", Qt::CTRL | Qt::Key_W}, kCloseImage),
    {"acFileProperties", "Properties", Qt::CTRL | Qt::Key_I},
    {"acRecycleBinSettings", "Settings", kNoKey, NoRight},
    {"acChangeListAccessKey", "Change authentication", kNoKey, WithRight},
    {"acSynchronize", "Synchronize", kNoKey, WithRight},
    {"acRefresh", "Refresh", Qt::CTRL | Qt::Key_F5},
    {"acGrantAccess", "Grant access", Qt::CTRL | Qt::SHIFT | Qt::Key_G, NoRight},
    {"acRevokeAccess", "Revoke access", Qt::CTRL | Qt::ALT | Qt::Key_G, NoRight},
    {"acCreateSharedLink", "Create shared secret", kNoKey, NoRight},
    {"acSharedEntries", "Shared entries"},
    {"acTopBar", "Top bar", Qt::CTRL | Qt::Key_T},
    // Searches.
    Pictured({"acSearch", "Search database", Qt::CTRL | Qt::Key_F}, kSearchImage),
    {"acSearchAdvanced", "Advanced Search", Qt::CTRL | Qt::ALT | Qt::Key_F},
    {"acSearchAndReplace", "Search and replace", Qt::CTRL | Qt::Key_R, NoRight},
    {"acSearchDuplicates", "Search for duplicates"},
    {"acExitSearch", "Exit search"},
};

} // namespace

// The tag has no meaning without the command's name: 6 is the password column in acByPassword and
// the sub-folder grouping in acGroupSubfolders. Zero is a valid tag, as acGroupNone shows, and -1
// means none.
std::span<const TViewActionDef> ViewActionTable()
{
    // The span takes its length from the array, so a new row needs no count changed elsewhere. The
    // array has static storage, so the span and the name and caption pointers in it stay valid for
    // as long as the program runs.
    return kActions;
}

} // namespace sv
