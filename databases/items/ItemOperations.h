#pragma once

#include <QString>

namespace sv {

class TInfo2Item;

// What CopyItemToClipboard puts on the clipboard; any other number copies the text as it is.
inline constexpr int kCopyText = 0;
inline constexpr int kCopyUserName = 1;
inline constexpr int kCopyPassword = 2;
inline constexpr int kCopyURL = 3;
inline constexpr int kCopyTAN = 4;
// The text read as a whole day number (today when it is none), as a short date.
inline constexpr int kCopyDate = 5;
inline constexpr int kCopyTOTP = 6;

// Puts one value of the entry (or, for kinds 0 and 5, the text; the item may then be none) on the clipboard,
// marked as a secret, and arms the main window's clipboard timer for "ClipDel" seconds. The policy, rights,
// conditional-access and link checks end it with the silent abort after telling the user; a refused
// permission of the mass-access guard and a value that is blank end it quietly. Clipboard errors propagate.
void CopyItemToClipboard(TInfo2Item* item, int kind, const QString& text = QString());

// Puts the text on the clipboard, marked as a secret, as the program's own copy that ClearOwnClipboard
// clears again (auto-complete's paste methods).
void PutOwnCopyOnClipboard(const QString& text);

// Empties the clipboard when it still holds exactly the text copied last, then overwrites that copy with
// random characters of the same length, so that nothing the user copies later matches it.
void ClearOwnClipboard();

// Whether the clipboard holds exactly the text copied last (and not yet cleared).
bool ClipboardHoldsOwnCopy();

// Opens the entry's target: its connection client for remote-desktop, SSH and remote-support entries (then
// false), else the address (the entry's own when empty) in the entry's browser or the primary one. True only
// when a browser took the address; then waits waitMs, serving events, unless the program terminates. Errors
// other than the silent abort are shown with the entry's own address, and give false.
bool OpenInfoItem(TInfo2Item* item, const QString& address = QString(), int waitMs = 0);

} // namespace sv
