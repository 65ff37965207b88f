/*
 * Synthesizes a clip for each kind of sound on creation and plays it through pooled audio sources.
 * The play methods look up the kind, choose a pitch and hand over to Start, which sets up a
 * source. A one-shot's source returns to the idle list by a timer, a loop's when RemoveLoop or
 * ToggleSound stops it.
 */
#include "game/presentation/sound/sound_manager.h"

#include <string>

#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(SoundManager);

void SoundManager::OnCreate() {
    for (const AudioData* data : _sounds) {
        if (!data || m_Table.count(data->soundType)) continue; // the first entry for a kind wins
        std::string name(EnumName(data->soundType));
        m_Table[data->soundType] = {data, Synthesize(data->clip, name)};
    }
}

const AudioData* SoundManager::Data(SoundType type) const {
    auto it = m_Table.find(type);
    return it == m_Table.end() ? nullptr : it->second.data;
}

std::shared_ptr<const AudioClip> SoundManager::Clip(SoundType type) const {
    auto it = m_Table.find(type);
    return it == m_Table.end() ? nullptr : it->second.clip;
}

AudioSource* SoundManager::CreateAudioSource() {
    Node* holder = GetNode().CreateChild("AudioSourceContainer");
    ++m_SourceCount;
    return holder->AddComponent<AudioSource>();
}

// Idle entries whose source has been destroyed are dropped on the way, and a new source is made
// only when none is left.
AudioSource* SoundManager::GetAudioSource() {
    while (!m_Idle.empty()) {
        Ref<AudioSource> ref = m_Idle.back();
        m_Idle.pop_back();
        if (ref) return ref.Get();
    }
    return CreateAudioSource();
}

void SoundManager::GiveBack(AudioSource* source) {
    m_Idle.emplace_back(source);
}

void SoundManager::Start(const Entry& entry, float pitch, glm::vec3 pos, bool returnAfterClip) {
    const AudioData& data = *entry.data;
    AudioSource* source = GetAudioSource();
    source->clip = entry.clip;
    source->volume = data.volume;
    source->pitch = pitch;
    source->loop = data.loop;
    source->playOnCreate = data.playOnCreate;
    source->spatial = !data.is2D;
    source->GetTransform().SetPosition(pos);
    source->minDistance = 0.1f;
    source->maxDistance = data.maxRange;
    source->Play();
    // A loop has no end to wait for, so it is filed under its kind and gets no timer.
    if (data.loop && !returnAfterClip) {
        m_Loops[data.soundType] = source;
        return;
    }
    // Back to the idle set once the clip is over, in real time. A lowered pitch plays the clip
    // for longer, so the wait follows the pitch: a source is never handed out while it sounds.
    float length = entry.clip ? entry.clip->Length() / std::max(pitch, 0.05f) : 0;
    // Held as a Ref because the source may be destroyed during the wait. A 2 second clip at pitch
    // 0.5 waits 4 seconds.
    Ref<AudioSource> ref = source;
    GetScene()->Invoke(
        length,
        [this, ref] {
            if (ref) GiveBack(ref.Get());
        },
        true);
}

void SoundManager::Play(SoundType type, glm::vec3 pos) {
    auto it = m_Table.find(type);
    if (!soundIsOn || it == m_Table.end()) return;
    // A second play of a loop already sounding is ignored: one loop per kind.
    if (it->second.data->loop && m_Loops.count(type) && m_Loops[type]) return;
    Start(it->second, it->second.data->GetPitch(GetScene()->GetRandom()), pos, false);
}

void SoundManager::PlayIncremental(SoundType type, int i_minT, int i_maxT, glm::vec3 pos) {
    auto it = m_Table.find(type);
    if (!soundIsOn || it == m_Table.end()) return;
    Start(it->second, it->second.data->GetPitchIncremental(i_minT, i_maxT), pos, true);
}

void SoundManager::PlayWithItemVersionIncremental(SoundType type, int max, glm::vec3 pos) {
    // With a max of 3 the steps are 0, 1, 2 and then 0 again; over a pitch range of 1 to 2 that is
    // 1, 1.33, 1.67, 1. A max passed in mid-run is ignored until the next run, and another kind
    // starts a new run. Steps count even while sound is off.
    if (type == currentType && currentCount < currentMax) {
        PlayIncremental(type, currentCount, currentMax, pos);
        ++currentCount;
        return;
    }
    currentMax = max;
    currentType = type;
    currentCount = 0;
    PlayIncremental(type, 0, max, pos);
    currentCount = 1;
}

void SoundManager::RemoveLoop(SoundType type) {
    auto it = m_Loops.find(type);
    if (it == m_Loops.end()) return;
    if (AudioSource* source = it->second.Get()) {
        source->Stop();
        GiveBack(source);
    }
    m_Loops.erase(it);
}

void SoundManager::ToggleSound() {
    soundIsOn = !soundIsOn;
    if (soundIsOn) return;
    for (auto& [type, ref] : m_Loops)
        if (AudioSource* source = ref.Get()) {
            source->Stop();
            GiveBack(source);
        }
    // Cleared so that no source is both idle and listed as a loop. Switching sound back on
    // restarts nothing: a loop needs a new Play.
    m_Loops.clear();
}

} // namespace mq
