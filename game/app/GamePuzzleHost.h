// The puzzle core's calls into the rest of the game: pop tips and the input mask through the
// panel manager, button wiring through UIUtil, the vanish animation through the resource
// loader, the gold-hidden mode from the host bridge. The level-end panels, the main screen's
// curtain and badge, the guide and the removal reward belong to the screens; until those are
// installed (the hooks below), the puzzle's own defaults apply.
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
    void ChuangLianTween(bool isToCenter, std::function<void()> callback) override;
    void RemovalReward(const std::array<HeZiInfo*, 3>& slots) override;
    bool IsHideGold() override;
    void AddListener(engine::Button* button, std::function<void()> action, bool isPlayAnimation,
                     const std::string& audio) override;
    engine::Node* InstanceTemplate(const std::string& path, engine::Node* parent) override;

    // Filled in by the screens as they land.
    static inline std::function<void()> OnPassLevelSuccess;
    static inline std::function<void()> OnRevive;
    static inline std::function<void()> OnPassLevelFail;
    static inline std::function<void(bool, std::function<void()>)> OnChuangLian;
    static inline std::function<void(const std::array<HeZiInfo*, 3>&)> OnRemovalReward;
};
