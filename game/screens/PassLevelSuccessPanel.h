// The level is won: the light spins, the win is reported to the service two seconds later, and
// whatever the answer, the player moves on through the level transition to the next level.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class PassLevelSuccessPanel : public engine::ComponentT<PassLevelSuccessPanel, ScreenPanel> {
public:
    static constexpr float ReportDelay = 2;      // seconds before the level report goes out
    static constexpr float GlowTurnSeconds = 2;  // one turn of the light rays

    engine::Handle<engine::Node> Glow;
    engine::Handle<engine::Label> Level;

    void Init() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    // The report's outcome: the body when the service accepted it.
    void OnReported(const std::optional<PassLevelS2CData>& answer);

private:
    bool _reported = false;
};
