/*
 * Offers a configured number of coins for a video. Refresh writes that number into the tip and the
 * count. FreeGet plays the video and, in its callback, grants the coins, starts the flight and
 * closes the panel. The two other buttons only close it, so they pay nothing.
 */
#include "game/rewards/LuckyBoxPanel.h"

#include "game/rewards/PMD.h"
#include "game/rewards/logic/RewardRules.h"
#include "game/screens/ScreenHub.h"
#include "game/tables/TableManager.h"
#include "game/ui/UIManager.h"

namespace Rules = RewardRules;

void LuckyBoxPanel::BindRefs(const engine::TemplateRefs& refs) {
    FreeGetBtn = Bind<engine::Button>(refs, "FreeGetBtn");
    AbandonBtn = Bind<engine::Button>(refs, "AbandonBtn");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    Tip = Bind<engine::Label>(refs, "Tip");
    Count = Bind<engine::Label>(refs, "Count");
    PMDPos = BindNode(refs, "PMDPos");
}

void LuckyBoxPanel::Init() {
    BasePanel::Init();
    Wire(FreeGetBtn.Get(), [this] { FreeGet(); });
    Wire(AbandonBtn.Get(), [this] { Close(); });
    Wire(CloseBtn.Get(), [this] { Close(); });
    PMD::PlaceAt(PMDPos.Get());
}

// Both texts come from one read of LuckBoxCoinCount, so the tip and the count agree with each
// other.
void LuckyBoxPanel::Refresh() {
    const int coins = Ctx().Config().LuckBoxCoinCount;
    if (engine::Label* tip = Tip.Get())
        tip->SetText(UIManager::FillPlaceholders(TableManager::GetTextById(Rules::LuckyBoxTipText),
                                                 std::vector<std::string>{std::to_string(coins)}));
    if (engine::Label* count = Count.Get()) count->SetText(Rules::CountText(coins));
}

void LuckyBoxPanel::FreeGet() {
    // Granted however the video ends; a report after the panel was closed grants nothing.
    Ctx().PlayVideo(WhileOpen<bool>([this](bool) {
        // The coins are added before the flight, which is decoration. The flight is handed the
        // node of Count, so it starts while the panel is still open.
        Ctx().AddCoin(Ctx().Config().LuckBoxCoinCount);
        ScreenHub::FlyCoin(nullptr, NodeOf(Count.Get()), Rules::FlyScale, true, Rules::FlyCount);
        Close();
    }));
}
