// What the puzzle core asks of the rest of the game: pop tips and the input mask, the level-end
// panels, the main screen's curtain and task badge, the tutorial, the removal reward and the
// gold-hidden mode, button wiring and the vanish animation. The game installs a subclass that
// forwards to the real panels; the defaults here keep a bare board playable (tests, tools).
#pragma once

#include <array>
#include <functional>
#include <string>

namespace engine {
class Button;
class Node;
}  // namespace engine

class HeZiInfo;

class PuzzleHost {
public:
    virtual ~PuzzleHost() = default;

    // The short message with this text id (65 box full, 66 nothing to undo, 67 nothing to remove).
    virtual void ShowPopTip(int textId);
    // Holds the input mask for `seconds` (isShow true) or releases a hold (false).
    virtual void SetMask(bool isShow, float seconds, const std::string& tipText);

    // The level's end: won, lost with the revive still available, lost for good.
    virtual void ShowPassLevelSuccessPanel() {}
    virtual void ShowRevivePanel() {}
    virtual void ShowPassLevelFailPanel() {}

    // The main screen: the task badge after a clear, and the curtain over the shelves that the
    // shuffle closes (isToCenter) and opens; `callback` runs when the curtain has moved. The
    // default has no curtain and runs the callback at once.
    virtual void RefreshTaskRedPoint() {}
    virtual void ChuangLianTween(bool isToCenter, std::function<void()> callback);

    // The tutorial moved on a step (UserData.GuideIndex was raised): refresh the open guide.
    virtual void RefreshGuidePanel() {}

    // What a cleared triple earns; the three box slots, left to right (the middle one is where a
    // gold effect starts). Their cells are still in place during the call.
    virtual void RemovalReward(const std::array<HeZiInfo*, 3>& /*slots*/) {}
    // Gold-hidden mode: no removal reward.
    virtual bool IsHideGold() { return false; }

    // Wires a button: `action` on a click, with the press animation and the named click sound.
    // The default wires the plain click and plays the sound.
    virtual void AddListener(engine::Button* button, std::function<void()> action, bool isPlayAnimation,
                             const std::string& audio);

    // A fresh copy of the template at `path` under `parent` (the vanish animation); may be null.
    virtual engine::Node* InstanceTemplate(const std::string& path, engine::Node* parent);
};
