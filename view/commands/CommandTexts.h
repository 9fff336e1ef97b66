#pragma once

namespace sv::commandtexts {

// The English texts of the view's entry and folder commands.
inline constexpr auto txtDoYouMove =
    "The folder \"%s\" is not empty and contains %d subitems. Are you sure you want to move it?";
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

} // namespace sv::commandtexts
