#pragma once

#include <QString>

#include <memory>

namespace sv {

// The program's sounds: "BALLOON" with notifications and "WARNING".
inline constexpr char kSoundBalloon[] = "BALLOON";
inline constexpr char kSoundWarning[] = "WARNING";

// Plays a named program sound without waiting; the user interface installs the real one.
class ISoundPlayer
{
public:
    virtual ~ISoundPlayer() = default;
    virtual void Play(const QString& soundName) = 0;
};

// Installs a player (nullptr: none) and returns the one it replaces; until one is installed, nothing plays.
std::unique_ptr<ISoundPlayer> SetSoundPlayer(std::unique_ptr<ISoundPlayer> player);

// Plays the sound unless the option NoSounds is set.
void PlayProgramSound(const QString& soundName);

} // namespace sv
