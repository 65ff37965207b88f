#include "game/core/game.h"

namespace mq {

MQ_REGISTER_COMPONENT(Game);

void Game::LoadDefault() {
    m_SoundOn = true;
    m_HapticOn = true;
    m_PlayerSave.reset();
    m_AISaves.clear();
}

void Game::LoadFromMemory(const GameSave& save) {
    m_SoundOn = save.soundSetting;
    m_HapticOn = save.hapticSetting;
    m_PlayerSave = save.PlayerSave;
    m_AISaves = save.AISaves;
}

GameSave Game::GetSaveFile() {
    return {m_PlayerSave, m_AISaves, m_SoundOn, m_HapticOn};
}

} // namespace mq
