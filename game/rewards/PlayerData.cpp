#include "game/rewards/PlayerData.h"

#include "game/rewards/GoldWithdrawal.h"
#include "game/rewards/PMD.h"
#include "game/rewards/logic/WithdrawalRules.h"
#include "game/screens/ScreenHub.h"
#include "game/tables/TableManager.h"
#include "game/ui/UIUtil.h"

#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"

#include <ctime>

namespace Rules = WithdrawalRules;

void PlayerData::BindRefs(const engine::TemplateRefs& refs) {
    Time = refs.Find<engine::Label>("Time");
    PassCount = refs.Find<engine::Label>("PassCount");
    ChallengeTimes = refs.Find<engine::Label>("ChallengeTimes");
    GoldGetCount = refs.Find<engine::Label>("GoldGetCount");
    PMDPos = refs.Find<engine::Node>("PMDPos");
}

void PlayerData::Init() {
    UIUtil::SetObjectActive(GetNode(), false);
    // The figures read in the player's direction: the levels first, on the right in Arabic
    // and Urdu (each figure's column is its label's parent).
    if (engine::IsRightToLeftLanguage(engine::Label::DefaultLanguage()) && !_mirrored) {
        _mirrored = true;
        for (engine::Label* figure : {PassCount.Get(), ChallengeTimes.Get(), GoldGetCount.Get()})
            if (engine::Node* column = figure ? figure->GetNode()->Parent() : nullptr;
                column && column != GetNode()) {
                const engine::Vec3 at = column->LocalPosition();
                column->SetLocalPosition({-at.X, at.Y, at.Z});
            }
    }
    ScreenContext& ctx = ScreenHub::Current();
    if (ctx.IsHideGold()) return;
    // Answered at once from the last figures while they are fresh, else later: by then the
    // block may be gone with its panel.
    engine::Handle<PlayerData> self(this);
    ctx.GoldRewardInfo([self](std::shared_ptr<GoldRewardS2C> answer) {
        if (self && answer && answer->bizResp) self->Show(*answer->bizResp);
    });
}

void PlayerData::Show(const GoldRewardS2CData& figures) {
    ScreenContext& ctx = ScreenHub::Current();
    if (engine::Label* time = Time.Get()) {
        const std::time_t now = static_cast<std::time_t>(ctx.NowSeconds());
        std::tm local{};
        localtime_r(&now, &local);
        time->SetText(TableManager::GetTextById(Rules::StatsTitleText(ctx.User().Level)) +
                      Rules::StatsDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    }
    if (engine::Label* passed = PassCount.Get()) passed->SetText(std::to_string(figures.drawNums));
    if (engine::Label* matches = ChallengeTimes.Get()) {
        matches->RichText = false;  // the service's text, shown as it came
        matches->SetText(figures.mkCount);
    }
    if (engine::Label* gold = GoldGetCount.Get()) gold->SetText(UIUtil::GoldFormat(figures.mkShow));
    UIUtil::SetObjectActive(GetNode(), true);
    if (PMDPos) PMD::PlaceAt(PMDPos.Get());  // the winner lines run under the figures
}
