/*
 * Keeps the one installed sound player in a slot shared by both functions; a sound is dropped
 * silently when the slot is empty or the option NoSounds is set.
 */
#include "services/desktop/Sounds.h"

#include "platform/Slot.h"
#include "services/options/ProgramOptions.h"

namespace sv {

namespace {

TSlot<ISoundPlayer>& InstalledPlayer()
{
    static TSlot<ISoundPlayer> player;
    return player;
}

} // namespace

std::unique_ptr<ISoundPlayer> SetSoundPlayer(std::unique_ptr<ISoundPlayer> player)
{
    return InstalledPlayer().Set(std::move(player));
}

void PlayProgramSound(const QString& soundName)
{
    ISoundPlayer* player = InstalledPlayer().Find();
    if (ProgramOptions.NoSounds || !player)
        return;
    player->Play(soundName);
}

} // namespace sv
