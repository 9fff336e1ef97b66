#include "services/desktop/Sounds.h"

#include "services/options/ProgramOptions.h"

namespace sv {

namespace {

std::unique_ptr<ISoundPlayer>& InstalledPlayer()
{
    static std::unique_ptr<ISoundPlayer> player;
    return player;
}

} // namespace

std::unique_ptr<ISoundPlayer> SetSoundPlayer(std::unique_ptr<ISoundPlayer> player)
{
    std::swap(InstalledPlayer(), player);
    return player;
}

void PlayProgramSound(const QString& soundName)
{
    if (ProgramOptions.NoSounds || !InstalledPlayer())
        return;
    InstalledPlayer()->Play(soundName);
}

} // namespace sv
