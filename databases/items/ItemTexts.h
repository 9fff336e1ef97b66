#pragma once

namespace sv::itemtexts {

// The English texts of the item operations that the shared catalogue does not hold.
inline constexpr auto kUserName = "User name";
inline constexpr auto kURL = "URL";
inline constexpr auto kText = "Text";
inline constexpr auto kTAN = "TAN";
inline constexpr auto kTOTP = "TOTP";
inline constexpr auto kErrorOpening = "Error opening \"%s\":%s";

} // namespace sv::itemtexts
