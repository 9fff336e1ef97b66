#pragma once

namespace sv::viewtexts {

// The English texts of the database view.
inline constexpr auto kDatabaseExpired =
    "This database has expired. Please connect to the server to get a new version of the database.";
inline constexpr auto kChangingSecondPassword = "Changing second password.";
inline constexpr auto kInvalidKey = "Invalid key.";
// After a stopped re-keying: the items that still open with the previous second password.
inline constexpr auto kItemsKeepOldSecondPassword = "%1 items still use the previous second password.";
inline constexpr auto kSecondPasswordRequired = "Second password required.";
inline constexpr auto kSetSecondPasswordText = "Please set a second password for the corresponding object.";
inline constexpr auto kSetSecondPassword = "Set second password";
inline constexpr auto kRemindMeLater = "Remind me later";
inline constexpr auto kSaveChangesQuestion = "Do you want to save the changes?";
inline constexpr auto kSave = "Save";
inline constexpr auto kDoNotSave = "Do not save";
// The header of a server database whose user is not the one signed in to the server.
inline constexpr auto kDisconnected = "Disconnected";

} // namespace sv::viewtexts
