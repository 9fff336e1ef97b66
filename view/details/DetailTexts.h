#pragma once

namespace sv::detailtexts {

// The English texts of the details pane.
inline constexpr auto IDS_17 = "Folders";
inline constexpr auto IDS_18 = "Location";
inline constexpr auto IDS_41 = "Host";
inline constexpr auto IDS_42 = "Partner ID";
inline constexpr auto IDS_44 = "Relying Party ID";
inline constexpr auto IDS_213 = "Size";
inline constexpr auto txtPasswords = "Passwords";
inline constexpr auto IDS_174 = "Multiple elements selected";
inline constexpr auto IDS_172 = "Copy to Clipboard";
inline constexpr auto IDS_173 = "Reveal";
inline constexpr auto kTOTP = "TOTP";
inline constexpr auto kRemoteControl = "Remote control";
inline constexpr auto kFileTransfer = "File transfer";
inline constexpr auto kVPN = "VPN";
inline constexpr auto kAddToFavorites = "Add to favorites";
inline constexpr auto kRemoveFromFavorites = "Remove from Favorites";
// Two decimals, as the format "%f KB" gives them.
inline constexpr auto kSizeInKB = "%.2f KB";

// Every secret shows as this many asterisks, whatever its length.
inline constexpr auto kMaskedSecret = "************";

// The row kinds of the pane.
enum TDetailKind : int {
    dkInfo = 0,
    dkText = 1,
    dkSecret = 2,
    dkLink = 3,
    dkUserName = 4,
    dkDate = 5,
    dkMemo = 7,
    dkUnclipped = 11,
    dkCardNumber = 16,
    dkIBAN = 17,
    dkOneTimePassword = 18,
};

} // namespace sv::detailtexts
