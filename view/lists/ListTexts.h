#pragma once

namespace sv::listtexts {

// The English texts of the folder tree and the entry list.
inline constexpr auto kRecycleBin = "Recycle Bin";
inline constexpr auto kFavorites = "Favorites";
inline constexpr auto kSearchResults = "Search Results";
inline constexpr auto kTypes = "Types";
inline constexpr auto kCategories = "Categories";
inline constexpr auto kTemplates = "Templates";
inline constexpr auto kNoCategory = "(No Category)";
inline constexpr auto kOriginalLocation = "Original location";
inline constexpr auto kLocation = "Location";
inline constexpr auto kImportance = "Importance";

// The texts of the main window's status bar.
inline constexpr auto txtSelected = "%d item(s) selected";
inline constexpr auto txtItems = "%d items";
inline constexpr auto txtHiddenItems = "(%d hidden)";
inline constexpr auto IDS_GP = "Total: %d Folders; %d Entries";

// The texts by which the special nodes are remembered.
inline constexpr auto kFavoritesNodeId = "D79395CD-2920-4553-B233-45E622F38502";
inline constexpr auto kRecycleBinNodeId = "5767381E-A421-4E2E-837C-0874080F6B97";
inline constexpr auto kTemplatesNodeId = "92439F47-6686-4767-8121-322BFE0A14E7";

} // namespace sv::listtexts
