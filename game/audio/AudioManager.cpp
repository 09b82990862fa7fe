/*
 * Plays one lasting music source and a short-lived source for each effect, all under a single
 * holder node. Init finds or makes that holder and must come first: until then both kinds of
 * playback return silently. Clips come through GetSound, which caches them by name, and an
 * effect's node is removed by PlayAudioAsync once it falls silent. Nodes and sources are kept as
 * handles, which read as empty after the object is destroyed.
 */
#include "game/audio/AudioManager.h"

#include "engine/audio/Audio.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "game/core/DebugUtil.h"
#include "game/core/TimeUtils.h"
#include "game/player/UserManager.h"

#include <cstdio>
#include <functional>

namespace {
// Both settings live in the player record; before it exists the record's defaults apply.
const UserData& Settings() {
    // The reference points into the current record, so read it at once and do not keep it across a
    // change of record.
    static const UserData defaults;
    const auto& record = UserManager::Instance().UserData;
    return record ? *record : defaults;
}

// Searches depth first and returns the first match, the node itself before its children. A
// destroyed node is not returned, though its children are still searched.
engine::Node* FindByName(engine::Node& node, std::string_view name) {
    if (node.Name() == name && !node.IsDestroyed()) return &node;
    for (const auto& child : node.Children())
        if (auto* found = FindByName(*child, name)) return found;
    return nullptr;
}
}  // namespace

void AudioManager::Init() {
    engine::Node* scene = engine::Node::SceneRoot();
    engine::Node* holder = scene ? FindByName(*scene, HolderName) : nullptr;
    if (!holder && scene) {
        DebugUtil::LogError(
            "AudioManager: the scene has no object named \"Audios\"; sounds go under a new one");
        holder = scene->CreateChild(HolderName);
    }
    if (!holder) DebugUtil::LogError("AudioManager: Init ran without a scene; nothing will sound");
    _audiosHolder = holder;
    PlayBGM();
}

void AudioManager::PlayBGM() {
    if (!Settings().IsOnBGM) return;
    // The source is made once and reused; because StopBGM only pauses it, Play below resumes the
    // same music. If the source was destroyed, a new one is made.
    if (!_bgmSource) {
        engine::Node* holder = Holder();
        if (!holder) return;  // before Init there is nowhere to play
        engine::Node* node = holder->CreateChild(BgmNodeName);
        auto* source = node->AddComponent<engine::AudioSource>();
        source->Clip = GetSound(BgmName);
        source->Loop = true;
        _bgmSource = source;
    }
    _bgmSource->Play();
}

void AudioManager::StopBGM() {
    if (_bgmSource) _bgmSource->Pause();
}

void AudioManager::PlayAudio(std::string_view name) {
    if (!Settings().IsOnAudio) return;
    auto clip = GetSound(std::string(name));
    // A missing sound ends here, before a node is made that would need cleaning up.
    if (!clip) return;
    engine::Node* holder = Holder();
    if (!holder) return;
    engine::Node* node = holder->CreateChild("audio-" + std::string(name));
    auto* source = node->AddComponent<engine::AudioSource>();
    source->Clip = std::move(clip);
    source->Loop = false;
    source->Play();
    // Run on the start-up component so the clean-up outlives the panel that asked for the sound.
    engine::Scheduler::Instance().Start(PlayAudioAsync(source),
                                        engine::Handle<engine::Component>(TimeUtils::Runner()));
}

// Clears at 10, 12, 16 and 22 seconds play steps 01, 02, 03 and 01, as only the last gap is over 5
// seconds. A gap of exactly 5 continues the combo, and step 11 repeats while it lasts. The count
// advances even when effects are switched off.
void AudioManager::Combo() {
    const double now = engine::Time::RealtimeSinceStartup();
    if (now - _lastRemoveTime > ComboGapSeconds)
        _comboCount = 1;
    else if (_comboCount < MaxComboStep)
        ++_comboCount;
    _lastRemoveTime = now;
    char name[32];
    std::snprintf(name, sizeof name, "Goods_Combo_%02d", _comboCount);
    PlayAudio(name);
}

void AudioManager::StopAudio(std::string_view) const {}

engine::Routine AudioManager::PlayAudioAsync(engine::Handle<engine::AudioSource> source) {
    co_await engine::NextFrame{};
    std::function<bool()> stopped = [source] {
        // The handle is resolved on each check, so a source destroyed in the meantime counts as
        // stopped and ends the wait.
        const auto* s = source.Get();
        return !s || !s->IsPlaying();
    };
    auto wait = engine::WaitUntil(stopped);
    co_await wait;
    if (auto* s = source.Get()) s->GetNode()->Destroy();
}

std::shared_ptr<engine::AudioClip> AudioManager::GetSound(const std::string& name) {
    if (auto it = _soundCache.find(name); it != _soundCache.end()) return it->second;
    const std::string path = "Audios/" + name;
    auto clip = engine::Audio::LoadResource(path);
    if (!clip) DebugUtil::LogError("AudioManager: no sound at resource path \"" + path + "\"");
    // A failed load is stored too, so its error is logged once per name and not at each play.
    _soundCache.emplace(name, clip);
    return clip;
}
