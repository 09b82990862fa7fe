// The level transition: the caption slides in from the left and the gold line from the right,
// the row of level plaques drops in (passed, next, later), the new board is laid out behind it,
// and two seconds after opening it is gone (the tutorial resumes if it is running).
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <vector>

class PassLevelPanel : public engine::ComponentT<PassLevelPanel, ScreenPanel> {
public:
    static constexpr float SlideFromX = 1500;  // the groups come in from this far out
    static constexpr float SlideSeconds = 0.5f, StaySeconds = 0.5f;
    static constexpr float LayOutAfter = 1.5f, CloseAfter = 2.0f;

    engine::Handle<engine::Label> Level;  // its parent is the level group
    engine::Handle<engine::Label> Count;  // its parent is the gold group
    std::vector<engine::Handle<engine::Image>> PaiZis;

    bool PlayAnimator() const override { return false; }
    void Init() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

private:
    void SlideInAndOut(engine::Node* group, float fromX);
};
