/*
 * Holds the fixed wording for synchronizing two databases: action names, column and group
 * captions, log lines and dialog titles. The constants are inline, so the header can be included
 * in several sources without duplicate definitions.
 */
#pragma once

namespace sv::synctexts {

inline constexpr char kAdd[] = "Add";
inline constexpr char kSkip[] = "Skip";
inline constexpr char kMove[] = "Move";
inline constexpr char kUpdate[] = "Update";
inline constexpr char kDelete[] = "Delete";

inline constexpr char kFirstDatabase[] = "First Database";
inline constexpr char kSecondDatabase[] = "Second Database";
inline constexpr char kReadOnly[] = "[Read Only]";
inline constexpr char kNewer[] = "(newer)";
inline constexpr char kOlder[] = "(older)";
inline constexpr char kModified[] = "Modified";
inline constexpr char kAction[] = "Action";
inline constexpr char kMovedItems[] = "Moved items";
inline constexpr char kNonExistingItems[] = "Non-existing items";
inline constexpr char kModifiedItems[] = "Modified items";
inline constexpr char kDifferencesFound[] = "%1 differences found";
inline constexpr char kSyncDisabled[] =
    "Synchronizing of the database is disabled by the Sentrova Vault Enterprise Server.";
inline constexpr char kSyncReason[] = "Synchronizing with another database";

// The places stand for item, source and target, as in: Copying item "Mail" from Database #1 to
// Database #2. The update line uses the same order.
inline constexpr char kLogCopying[] = "Copying item \"%1\" from Database #%2 to Database #%3...";
// Here the database number comes first and the item second, unlike the copy, update and delete
// lines, so arguments can't be passed in one common order.
inline constexpr char kLogMoving[] = "Database #%1: Moving item \"%2\" to \"%3\"...";
inline constexpr char kLogUpdating[] = "Updating item \"%1\" from Database #%2 to Database #%3...";
inline constexpr char kLogDeleting[] = "Deleting item \"%1\" from Database #%2...";
inline constexpr char kLogOK[] = "OK";
// The processed count comes before the total, as in "3 of 10".
inline constexpr char kLogStopped[] = "Stopped by the user; %1 of %2 items were processed.";

inline constexpr char kSelectCaption[] = "Synchronize databases";
inline constexpr char kSelectHeadline[] = "Select databases for synchronization";
inline constexpr char kSelectNote[] = "Both databases must be loaded into Sentrova Vault.";
inline constexpr char kSyncCaption[] = "Synchronize entries";
inline constexpr char kProgressCaption[] = "Synchronize";

} // namespace sv::synctexts
