// The tool offer: one tool of a kind for coins or for a rewarded video. The bought tool flies
// from the offer to its button on the main screen.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class DaoJuGetPanel : public engine::ComponentT<DaoJuGetPanel, ScreenPanel> {
public:
    struct Args {
        int DaoJuType = 0;  // 0 Remove, 1 Undo, 2 Refresh
    };
    static constexpr float FlySeconds = 0.6f;

    engine::Handle<engine::Button> CoinGetBtn, FreeGetBtn, CloseBtn;
    engine::Handle<engine::Image> DaoJu;
    engine::Handle<engine::Label> Tip, CoinGetText;
    engine::Handle<engine::Node> PMDPos;
    int DaoJuType = 0;

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void CoinGet();
    void FreeGet();
    void GetDaoJu();
};
