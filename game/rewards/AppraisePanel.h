// The rating prompt: a row of stars; confirming a rating of at least R2 stars sends the player
// on to the store's review page.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"

#include <vector>

class AppraisePanel : public engine::ComponentT<AppraisePanel, ScreenPanel> {
public:
    std::vector<engine::Handle<engine::Button>> StarsBtn;  // in order, first star first
    engine::Handle<engine::Button> CloseBtn, SureBtn;

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void Star(int index);  // a star tapped
    void Sure();
    int StarCount() const { return _starCount; }

private:
    int _starCount = 0;  // 0-based index of the star last tapped: one star until one is tapped
};
