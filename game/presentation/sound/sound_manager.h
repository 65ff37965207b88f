/*
 * Declares the sound effect player and the state its calls share. A source is either idle, held as
 * the loop of its kind, or out on a one-shot until its timer ends. OnCreate must run before the
 * play calls, which ignore kinds that are not in the table.
 */
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/library/ref_codec.h"
#include "game/core/singleton.h"
#include "game/presentation/sound/audio_data.h"

namespace mq {

// Plays the game's sound effects at world positions through a reused set of sources, keeps
// looping sounds by kind, and climbs the pitch over a run of repeated sounds.
class SoundManager : public Singleton<SoundManager> {
    MQ_COMPONENT(SoundManager)
public:
    // Not owned: the table keeps these pointers, so the data must outlive the manager.
    std::vector<const AudioData*> _sounds;
    static void Describe(Fields<SoundManager>& f) { f.Add("_sounds", &SoundManager::_sounds); }

    bool soundIsOn = true;
    // Next step of the current pitch run; the run is over when it reaches currentMax.
    int currentCount = 0;
    int currentMax = 0;
    SoundType currentType = SoundType::None;

    void OnCreate() override;

    void Play(SoundType type, glm::vec3 pos);
    void PlayIncremental(SoundType type, int i_minT, int i_maxT, glm::vec3 pos);
    void PlayWithItemVersionIncremental(SoundType type, int max, glm::vec3 pos);
    void PlayButtonSound() { Play(SoundType::ButtonClick, glm::vec3(0)); }
    void RemoveLoop(SoundType type);
    void ToggleSound();

    const AudioData* Data(SoundType type) const;
    std::shared_ptr<const AudioClip> Clip(SoundType type) const;
    size_t IdleSourceCount() const { return m_Idle.size(); }
    // Sources created so far, busy ones included; it never goes down.
    size_t SourceCount() const { return m_SourceCount; }
    bool IsLooping(SoundType type) const { return m_Loops.count(type) > 0; }

private:
    struct Entry {
        const AudioData* data;
        std::shared_ptr<const AudioClip> clip;
    };
    AudioSource* GetAudioSource();
    AudioSource* CreateAudioSource();
    void Start(const Entry& entry, float pitch, glm::vec3 pos, bool returnAfterClip);
    void GiveBack(AudioSource* source);

    std::map<SoundType, Entry> m_Table;
    std::vector<Ref<AudioSource>> m_Idle;
    // At most one loop per kind, which is why RemoveLoop needs no more than the kind.
    std::map<SoundType, Ref<AudioSource>> m_Loops;
    size_t m_SourceCount = 0;
};

} // namespace mq
