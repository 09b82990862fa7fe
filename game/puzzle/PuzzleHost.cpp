/*
 * Fallbacks for a game that installs no subclass: messages go to the log, the mask does nothing,
 * and the curtain callback runs before the call returns.
 */
#include "game/puzzle/PuzzleHost.h"

#include "engine/log/Log.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"

void PuzzleHost::ShowPopTip(int textId) {
    engine::Log::Dev("pop tip " + std::to_string(textId));
}

void PuzzleHost::SetMask(bool, float, const std::string&) {}

void PuzzleHost::ChuangLianTween(bool, std::function<void()> callback) {
    if (callback) callback();
}

void PuzzleHost::AddListener(engine::Button* button, std::function<void()> action, bool,
                             const std::string& audio) {
    if (!button) return;
    // The listener outlives this call, so it holds its own action and sound name. An empty name
    // means no sound.
    button->AddListener([action = std::move(action), audio] {
        if (!audio.empty()) AudioManager::Instance().PlayAudio(audio);
        if (action) action();
    });
}

engine::Node* PuzzleHost::InstanceTemplate(const std::string& path, engine::Node* parent) {
    return engine::Templates::Instantiate(path, parent);
}
