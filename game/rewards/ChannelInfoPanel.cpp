#include "game/rewards/ChannelInfoPanel.h"

#include "game/rewards/logic/WithdrawalRules.h"

void ChannelInfoPanel::BindRefs(const engine::TemplateRefs& refs) {
    GetBtn = Bind<engine::Button>(refs, "GetBtn");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    InputInfo = Bind<engine::TextInput>(refs, "InputInfo");
}

void ChannelInfoPanel::Init() {
    BasePanel::Init();
    Wire(GetBtn.Get(), [this] { Get(); });
    Wire(CloseBtn.Get(), [this] { Close(); });
    if (auto* info = InputInfo.Get()) info->CharacterLimit = WithdrawalRules::OtherLimit;
    if (const auto& stored = Ctx().User().UserInfo)
        if (auto* info = InputInfo.Get()) info->SetText(stored->OtherInfo);
}

void ChannelInfoPanel::Get() {
    const std::string details = InputInfo ? InputInfo->Text() : std::string();
    if (int tip = WithdrawalRules::OtherEntryTip(details)) {
        PopTip(tip);
        return;
    }
    auto& ctx = Ctx();
    auto& payee = ctx.User().UserInfo;
    if (!payee) payee.emplace();  // a new record: no name, e-mail or number, the first channel
    payee->OtherInfo = details;
    ShowPanel("UserInfoSurePanel");
    Close();
    HidePanel("UserInfoPanel");
    // Kept at once: details typed by hand must not be lost to a kill before the next save.
    ctx.Save();
}
