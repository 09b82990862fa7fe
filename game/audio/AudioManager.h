// The game's music and sound effects: looping background music, fire-and-forget effects by
// name (each play its own source, removed when it has sounded), and the rising combo sound of
// quick triple clears. The music and effect settings of the player record are read at each play.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/time/Routine.h"
#include "game/core/Singleton.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class AudioManager : public Singleton<AudioManager> {
public:
    static constexpr const char* HolderName = "Audios";  // scene object all sources live under
    static constexpr const char* BgmName = "BGM";        // the music's sound name
    static constexpr const char* BgmNodeName = "bgm-ui_01";
    static constexpr double ComboGapSeconds = 5;  // a longer pause between clears restarts the combo
    static constexpr int MaxComboStep = 11;

    // Start-up: finds the holder and starts the music (if the music setting is on).
    void Init();
    void PlayBGM();  // plays (or resumes) the music when the music setting is on
    void StopBGM();  // pauses the music, if it was ever made
    void PlayAudio(std::string_view name);
    void Combo();
    void StopAudio(std::string_view name) const;  // effects cannot be stopped early: does nothing

    // Waits one frame, then until the source has stopped sounding, then removes its object.
    static engine::Routine PlayAudioAsync(engine::Handle<engine::AudioSource> source);

    int ComboCount() const { return _comboCount; }  // the current combo step, 0 before the first

private:
    // The sound "Audios/" + name, looked up once per name (a miss is remembered as empty).
    std::shared_ptr<engine::AudioClip> GetSound(const std::string& name);
    engine::Node* Holder() const { return _audiosHolder.Get(); }

    std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> _soundCache;
    engine::Handle<engine::Node> _audiosHolder;
    engine::Handle<engine::AudioSource> _bgmSource;
    double _lastRemoveTime = 0;  // real seconds since start-up at the last combo sound
    int _comboCount = 0;
};
