#pragma once

#include "services/desktop/Sounds.h"

#include <QString>

#include <memory>

namespace sv {

// The desktop sound theme's event for a program sound ("message" for "BALLOON", "dialog-warning" for
// "WARNING"); empty for a name the program does not know.
QString SoundThemeEvent(const QString& soundName);

// Plays the program's sounds as events of the desktop's sound theme, without waiting. Without a sound server
// or device nothing plays and nothing fails.
std::unique_ptr<ISoundPlayer> CreateDesktopSoundPlayer();

} // namespace sv
