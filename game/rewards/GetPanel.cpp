#include "game/rewards/GetPanel.h"

#include "game/rewards/logic/RewardRules.h"
#include "game/screens/ScreenHub.h"
#include "game/tables/TableManager.h"
#include "game/ui/GoldUtil.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIUtil.h"

#include "engine/text/NumberText.h"
#include "engine/tween/Tween.h"

namespace Rules = RewardRules;

namespace {

// A gold amount as the currency format reads it: a plain number with "." as decimal point.
std::string PlainNumber(float value) {
    return engine::NumberText(value);
}

void Spin(engine::Node* glow) {
    if (!glow) return;
    engine::Tweens::RotateZ(glow, 360, Rules::GlowTurnSeconds)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

}  // namespace

void GetPanel::BindRefs(const engine::TemplateRefs& refs) {
    DoubleGetBtn = Bind<engine::Button>(refs, "DoubleGetBtn");
    AbandonBtn = Bind<engine::Button>(refs, "AbandonBtn");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    GoldGo = BindNode(refs, "GoldGo");
    GoldGlow = BindNode(refs, "GoldGlow");
    CoinGo = BindNode(refs, "CoinGo");
    CoinGlow = BindNode(refs, "CoinGlow");
    GoldImage = Bind<engine::Image>(refs, "GoldImage");
    CoinImage = Bind<engine::Image>(refs, "CoinImage");
    GoldText = Bind<engine::Label>(refs, "GoldText");
    CoinText = Bind<engine::Label>(refs, "CoinText");
    GetText = Bind<engine::Label>(refs, "GetText");
    AbandonText = Bind<engine::Label>(refs, "AbandonText");
}

void GetPanel::Init() {
    BasePanel::Init();
    Wire(DoubleGetBtn.Get(), [this] { DoubleGet(); });
    Wire(AbandonBtn.Get(), [this] { Abandon(); });
    Wire(CloseBtn.Get(), [this] { Abandon(); });
    if (const Args* args = ArgsAs<Args>()) _data = *args;
    Spin(GoldGlow.Get());
    Spin(CoinGlow.Get());
}

void GetPanel::Refresh() {
    const GetInfo info = _data.value_or(GetInfo{});
    const bool gold = Rules::ShowsGold(info.Gold), coin = Rules::ShowsCoin(info.Coin);
    UIUtil::SetObjectActive(GoldGo.Get(), gold);
    UIUtil::SetObjectActive(CoinGo.Get(), coin);
    // One part alone stands in the middle; both stand side by side as laid out.
    if (gold != coin)
        if (engine::Node* part = gold ? GoldGo.Get() : CoinGo.Get()) part->SetLocalX(0);
    if (engine::Label* text = GoldText.Get())
        text->SetText(std::string("+").append(UIUtil::GoldFormat(PlainNumber(info.Gold))));
    if (engine::Label* text = CoinText.Get()) text->SetText(Rules::CountText(info.Coin));
    const Rules::Labels labels = Rules::LabelsFor(info.IsSpecialReward);
    if (engine::Label* text = GetText.Get()) text->SetText(TableManager::GetTextById(labels.Double));
    if (engine::Label* text = AbandonText.Get()) text->SetText(TableManager::GetTextById(labels.Abandon));
    // The country's own banknotes, at their natural size (the template's stay without them).
    if (engine::Image* picture = GoldImage.Get())
        if (auto sprite =
                ResourceManager::Instance().GetSprite(GoldUtil::PicturePath(true, Ctx().CountryCode()))) {
            picture->SetSprite(sprite);
            picture->SetNativeSize();
        }
}

bool GetPanel::TakeClick() {
    if (!_isCanClick) return false;
    _isCanClick = false;
    Delay(Rules::ClickLockSeconds, [this] { _isCanClick = true; });
    return true;
}

void GetPanel::Claim(bool doubled) {
    if (_claimed || !_data) return;
    _claimed = true;
    if (_data->callBack) _data->callBack(doubled);
}

void GetPanel::FlyIcons() {
    if (!_data) return;
    ScreenHub::FlyCoin(Rules::ShowsGold(_data->Gold) ? NodeOf(GoldImage.Get()) : nullptr,
                       Rules::ShowsCoin(_data->Coin) ? NodeOf(CoinImage.Get()) : nullptr, Rules::FlyScale,
                       true, Rules::FlyCount);
}

void GetPanel::DoubleGet() {
    if (!TakeClick()) return;
    if (!_data) {  // opened without a reward: nothing to watch a video for
        Close();
        return;
    }
    if (_data->IsSpecialReward) {
        Ctx().User().SpecialRewardInfoAbandonTimes = 0;
        Ctx().Save();
    }
    // Granted however the video ends; a report that comes after a plain claim (or after the
    // panel was closed) finds it gone or claimed and grants nothing.
    Ctx().PlayVideo(WhileOpen<bool>([this](bool) {
        if (_claimed) return;
        Claim(true);
        FlyIcons();
        Close();
    }));
}

void GetPanel::Abandon() {
    if (!TakeClick() || _claimed) return;
    if (!_data || !_data->IsSpecialReward) {
        Claim(false);
        FlyIcons();
        Close();
        return;
    }
    // Giving up a special reward: every few times in a row a video is forced.
    auto& ctx = Ctx();
    UserData& user = ctx.User();
    const ConfigS2CData& config = ctx.Config();
    const Rules::Abandon next = Rules::AfterAbandon(
        user.SpecialRewardInfoAbandonTimes, user.SpecialRewardForcePopVTimes, config.FPOP2, config.FV);
    user.SpecialRewardInfoAbandonTimes = next.AbandonTimes;
    user.SpecialRewardForcePopVTimes = next.ForcePopVTimes;
    if (next.Video == Rules::ForcedVideo::Rewarded)
        ctx.PlayVideo(nullptr);  // watched for nothing
    else if (next.Video == Rules::ForcedVideo::Interstitial)
        ctx.PlayInterstitial();
    Claim(false);  // the plain grant saves the counts with it
    Close();
}
