/*
 * Shows the stored payee for a last check before a withdrawal is sent. Init wires the buttons and
 * copies the payee, Refresh turns that copy into text, picture and caption through the withdrawal
 * rules, and the buttons send the request or return to the entry panel. The gold comes from the
 * live user, so a later Refresh can show a new balance beside the same payee.
 */
#include "game/rewards/UserInfoSurePanel.h"

#include "game/rewards/ChannelPictures.h"
#include "game/rewards/GoldWithdrawal.h"
#include "game/rewards/logic/WithdrawalRules.h"
#include "game/ui/UIUtil.h"

namespace Rules = WithdrawalRules;

void UserInfoSurePanel::BindRefs(const engine::TemplateRefs& refs) {
    GetBtn = Bind<engine::Button>(refs, "GetBtn");
    ReEnterBtn = Bind<engine::Button>(refs, "ReEnterBtn");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    ChannelPicture = Bind<engine::Image>(refs, "ChannelPicture");
    Tip = Bind<engine::Label>(refs, "Tip");
    GoldCount = Bind<engine::Label>(refs, "GoldCount");
}

void UserInfoSurePanel::Init() {
    BasePanel::Init();
    Wire(GetBtn.Get(), [this] { Get(); });
    Wire(ReEnterBtn.Get(), [this] { ReEnter(); });
    Wire(CloseBtn.Get(), [this] { Close(); });
    // This is a copy, so a payee stored later is not seen until Init runs again. With nothing
    // stored, _userInfo keeps its defaults.
    if (const auto& stored = Ctx().User().UserInfo) _userInfo = *stored;
}

void UserInfoSurePanel::Refresh() {
    auto& ctx = Ctx();
    const std::string country = ctx.CountryCode();
    const Rules::Payee payee{_userInfo.Name, _userInfo.Number, _userInfo.Email, _userInfo.OtherInfo,
                             _userInfo.GetType};
    // Whether the channel pays to an e-mail depends on the country as well as on GetType.
    const Rules::Summary summary = Rules::Confirmation(payee, UserInfo::IsEmail(country, _userInfo.GetType),
                                                       ctx.PhoneAreaNumber(), ChannelPictures::Code(country));
    if (engine::Label* tip = Tip.Get()) {
        tip->RichText = false;  // what the player typed, as typed
        tip->SetText(summary.Tip);
    }
    ChannelPictures::Put(ChannelPicture.Get(), summary.Picture);
    ChannelPictures::PutCaption(NodeOf(ChannelPicture.Get()), summary.Caption);
    if (engine::Label* gold = GoldCount.Get())
        gold->SetText(UIUtil::GoldFormat(GoldWithdrawal::GoldText(ctx.User().Gold)));
}

void UserInfoSurePanel::Get() {
    GoldWithdrawal::Send();  // a tap while the last one is unanswered sends nothing
}

void UserInfoSurePanel::ReEnter() {
    ShowPanel("UserInfoPanel");
    Close();
}
