#pragma once

#include <QKeyCombination>
#include <QString>

#include <cstdint>

namespace sv {

// Copies the translated names of keys ("BkSp", "Ctrl+", ...) into the table that shortcut texts
// are rendered with; runs at start-up and after every change of language.
void UpdateKeyNames();

// A shortcut as the options store it (virtual-key code in the low byte, Shift 0x2000, Ctrl 0x4000,
// Alt 0x8000) as text, for example "Ctrl+Alt+R"; empty for 0 or a key without a name.
QString ShortCutToText(std::uint16_t shortcut);
// A Qt key with its Shift, Ctrl and Alt as the options store a shortcut; other modifiers are left out.
// 0 for a key that a hot key cannot use.
std::uint16_t ShortCutOfKey(QKeyCombination key);

} // namespace sv
