/*
 * Keeps the player and AI records from one load to the next save, and copies the sound and haptic
 * switches to and from their managers.
 */
#include "game/core/game.h"

#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(Game);

void Game::LoadDefault() {
    m_PlayerSave.reset();
    m_AISaves.clear();
}

void Game::LoadFromMemory(const GameSave& save) {
    // Sound and haptics start on at every launch; a saved "off" switches them off.
    if (!save.soundSetting)
        if (SoundManager* sound = SoundManager::Instance(); sound && sound->soundIsOn) sound->ToggleSound();
    // The toggle flips whatever is set, so haptics already off must be skipped or they would come
    // on.
    if (!save.hapticSetting)
        if (HapticManager* haptic = HapticManager::Instance(); haptic && haptic->hapticIsOn)
            haptic->ToggleHaptic();
    m_PlayerSave = save.PlayerSave;
    m_AISaves = save.AISaves;
}

GameSave Game::GetSaveFile() {
    SoundManager* sound = SoundManager::Instance();
    HapticManager* haptic = HapticManager::Instance();
    // A missing manager is saved as on.
    return {m_PlayerSave, m_AISaves, sound ? sound->soundIsOn : true, haptic ? haptic->hapticIsOn : true};
}

} // namespace mq
