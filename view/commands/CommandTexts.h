/*
 * Holds the English texts of the entry and folder commands; %s stands for a text and %d for a
 * number, and a changed wording must keep these marks and their order, because the calling code
 * fills them in.
 */
#pragma once

namespace sv::commandtexts {

// The English texts of the view's entry and folder commands.
inline constexpr auto txtDoYouMove =
    "The folder \"%s\" is not empty and contains %d subitems. Are you sure you want to move it?";
// Names no folder, so it takes the number alone, where txtDoYouMove takes the name and then the
// number.
inline constexpr auto txtDoYouMove2 =
    "The folders are not empty and contain %d subitems. Are you sure you want to move them?";
inline constexpr auto txtDoYouDelete = "Do you want to delete the selected folder?";
inline constexpr auto txtDoYouDelete2 =
    "The folder \"%s\" is not empty and contains %d subitems. Are you sure you want to delete it?";
inline constexpr auto IDS_926 = "Are you sure you want to permanently delete these %d items?";
inline constexpr auto IDS_926A = "Are you sure you want to move these %d items to the Recycle Bin?";
inline constexpr auto IDS_NewGroup = "New Folder";
inline constexpr auto IDS_109 = "You have changed the second password settings.";
inline constexpr auto IDS_110 = "Do you want to apply the changes to all subfolders and entries?";
inline constexpr auto kSecondPasswordLocked = "The folder is protected by a second password that has not been entered.";
inline constexpr auto kServerRefused = "The server refused the change.";
inline constexpr auto kDatabaseReadOnly = "The database is read-only.";

// A pasted copy runs under this caption and reports a failed item with IDS_117; a pasted cut uses
// IDS_118 and IDS_121.
inline constexpr auto IDS_114 = "Copying entries";
inline constexpr auto IDS_115 = "Copying documents is not supported.";
inline constexpr auto IDS_117 = "Error copying entry";
inline constexpr auto IDS_118 = "Moving entries";
inline constexpr auto IDS_121 = "Error moving entry";
inline constexpr auto kLinkTitle = "Link -> %s";
inline constexpr auto IDS_93 =
    "This generates new passwords for the selected entries. Are you sure you want to continue?";
inline constexpr auto IDS_749 = "Shortcut to %s";
inline constexpr auto IDS_751 = "Open \"%s\" with %s.";
inline constexpr auto IDS_886 = "Edit Categories";
inline constexpr auto IDS_887 = "Categories";
// The pattern in parentheses is what the file dialog filters by, so a translation may change only
// the words before it.
inline constexpr auto kShortcutFilter = "Desktop entries (*.desktop)";
inline constexpr auto kMovedEntriesLost =
    "Entries were moved here from another database. Closing without saving loses them from both databases. "
    "Close without saving anyway?";

} // namespace sv::commandtexts
