/*
 * Asks for the ranking on Init and fills the list when the answer comes: Show makes one copy of
 * the hidden template row per entry and lets each cell write itself.
 */
#include "game/rewards/RankingPanel.h"

#include "game/rewards/RankingCell.h"
#include "game/rewards/RowList.h"
#include "game/ui/UIUtil.h"

void RankingPanel::BindRefs(const engine::TemplateRefs& refs) {
    RankingCell = BindNode(refs, "RankingCell");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
}

void RankingPanel::Init() {
    BasePanel::Init();
    Wire(CloseBtn.Get(), [this] { Close(); });
    UIUtil::SetObjectActive(RankingCell.Get(), false);
    // The first answer of the run is kept: later openings are filled at once from it.
    Ctx().Ranking(WhileOpen<std::shared_ptr<RankingS2C>>([this](std::shared_ptr<RankingS2C> answer) {
        if (answer) Show(*answer);
    }));
}

void RankingPanel::Show(const RankingS2C& answer) {
    // Rows are only ever added, so a second answer would repeat the list; once there are rows it
    // is ignored.
    if (!answer.list || _rows > 0) return;
    RowList list(RankingCell.Get(), RowPitch);
    for (const RankingS2CData& row : *answer.list) {
        engine::Node* copy = list.Add();
        auto* cell = copy ? copy->GetComponent<::RankingCell>() : nullptr;
        if (!cell) break;
        cell->Set(row);
    }
    _rows = list.Count();
}
