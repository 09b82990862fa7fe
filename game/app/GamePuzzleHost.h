// The puzzle core's calls into the rest of the game: pop tips and the input mask through the
// panel manager, the level-end panels by name, the main screen's curtain, the task badges and
// the tutorial through the screens, the removal reward, button wiring through UIUtil, the vanish
// animation through the resource loader, and the gold-hidden mode from the host bridge.
#pragma once

#include "game/puzzle/PuzzleHost.h"

#include <functional>

class GamePuzzleHost : public PuzzleHost {
public:
    void ShowPopTip(int textId) override;
    void SetMask(bool isShow, float seconds, const std::string& tipText) override;
    void ShowPassLevelSuccessPanel() override;
    void ShowRevivePanel() override;
    void ShowPassLevelFailPanel() override;
    void RefreshTaskRedPoint() override;
    void ChuangLianTween(bool isToCenter, std::function<void()> callback) override;
    void RefreshGuidePanel() override;
    void RemovalReward(const std::array<HeZiInfo*, 3>& slots) override;
    bool IsHideGold() override;
    void AddListener(engine::Button* button, std::function<void()> action, bool isPlayAnimation,
                     const std::string& audio) override;
    engine::Node* InstanceTemplate(const std::string& path, engine::Node* parent) override;
};
