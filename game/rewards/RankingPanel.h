// The ranking: the service's top players with their level and the gold they earned, under the
// names the game keeps for each place. It opens and closes at once; without an answer it stays
// empty.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"

class RankingPanel : public engine::ComponentT<RankingPanel, ScreenPanel> {
public:
    engine::Handle<engine::Node> RankingCell;  // the row template (hidden), in the list that scrolls
    engine::Handle<engine::Button> CloseBtn;

    static constexpr float RowPitch = 140;  // design pixels from row to row

    bool PlayAnimator() const override { return false; }
    void Init() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    int RowCount() const { return _rows; }

private:
    void Show(const RankingS2C& answer);
    int _rows = 0;
};
