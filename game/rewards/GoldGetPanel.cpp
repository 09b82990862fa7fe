/*
 * Shows the player's level and gold and turns a tap on the withdraw button into either a request
 * or a question for the payee. GoldGet hands the request to GoldWithdrawal, which reads the
 * balance itself and handles the answer, so nothing here waits for it.
 */
#include "game/rewards/GoldGetPanel.h"

#include "game/rewards/GoldWithdrawal.h"
#include "game/rewards/logic/WithdrawalRules.h"
#include "game/screens/StatsBlock.h"
#include "game/tables/TableManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"

void GoldGetPanel::BindRefs(const engine::TemplateRefs& refs) {
    GoldGetBtn = Bind<engine::Button>(refs, "GoldGetBtn");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    Title = Bind<engine::Label>(refs, "Title");
    GoldCount = Bind<engine::Label>(refs, "GoldCount");
    PlayerData = BindNode(refs, "PlayerData");
}

void GoldGetPanel::Init() {
    BasePanel::Init();
    Wire(GoldGetBtn.Get(), [this] { GoldGet(); });
    Wire(CloseBtn.Get(), [this] { Close(); });
    if (engine::Node* block = PlayerData.Get())
        if (auto* stats = block->GetComponent<StatsBlock>()) stats->Init();
}

void GoldGetPanel::Refresh() {
    UserData& user = Ctx().User();
    if (engine::Label* title = Title.Get())
        title->SetText(UIManager::FillPlaceholders(TableManager::GetTextById(WithdrawalRules::LevelTitleText),
                                                   std::vector<std::string>{std::to_string(user.Level)}));
    // GoldText first makes a plain number, such as "12.5" for 12.5, which GoldFormat then turns
    // into the display form.
    if (engine::Label* gold = GoldCount.Get())
        gold->SetText(UIUtil::GoldFormat(GoldWithdrawal::GoldText(user.Gold)));
}

void GoldGetPanel::GoldGet() {
    if (Ctx().User().UserInfo)
        GoldWithdrawal::Send();  // nothing more while an earlier one is unanswered
    else
        ShowPanel("UserInfoPanel");
    // Closes on both branches, also when Send returned false and sent nothing.
    Close();
}
