/*
 * Offers one tool and grants it either for coins or after a video. Init settles the tool kind,
 * Refresh draws the offer for it, and CoinGet and FreeGet both end in GetDaoJu followed by Close.
 * GetDaoJu raises the count at once and saves it, while a copied picture flies on a layer outside
 * the panel. The flight is only for show, so the player keeps the tool even if it cannot be drawn.
 */
#include "game/screens/DaoJuGetPanel.h"

#include "game/screens/logic/LevelFlowRules.h"
#include "game/tables/TableManager.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIManager.h"

#include "engine/tween/Tween.h"

namespace Flow = LevelFlowRules;

void DaoJuGetPanel::BindRefs(const engine::TemplateRefs& refs) {
    CoinGetBtn = Bind<engine::Button>(refs, "CoinGetBtn");
    FreeGetBtn = Bind<engine::Button>(refs, "FreeGetBtn");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    DaoJu = Bind<engine::Image>(refs, "DaoJu");
    Tip = Bind<engine::Label>(refs, "Tip");
    CoinGetText = Bind<engine::Label>(refs, "CoinGetText");
    PMDPos = BindNode(refs, "PMDPos");
}

void DaoJuGetPanel::Init() {
    BasePanel::Init();
    Wire(CoinGetBtn.Get(), [this] { CoinGet(); });
    Wire(FreeGetBtn.Get(), [this] { FreeGet(); });
    Wire(CloseBtn.Get(), [this] { Close(); });
    if (const Args* args = ArgsAs<Args>()) DaoJuType = args->DaoJuType;
    // Refresh and GetDaoJu use the result of OfferFor without testing it, so an unknown kind has
    // to be replaced here, before either runs.
    if (!Flow::OfferFor(DaoJuType)) {
        engine::Log::Error("DaoJuGetPanel: no tool of kind " + std::to_string(DaoJuType) +
                           "; offering Remove");
        DaoJuType = 0;
    }
}

void DaoJuGetPanel::Refresh() {
    const Flow::ToolOffer offer = *Flow::OfferFor(DaoJuType);
    if (engine::Label* tip = Tip.Get()) tip->SetText(TableManager::GetTextById(offer.TipText));
    if (engine::Image* picture = DaoJu.Get()) {
        if (auto sprite = ResourceManager::Instance().GetSprite(offer.Picture)) picture->SetSprite(sprite);
        // The native size comes from the sprite, so this follows SetSprite.
        picture->SetNativeSize();
    }
    if (engine::Label* price = CoinGetText.Get())
        price->SetText(UIManager::FillPlaceholders(
            TableManager::GetTextById(Flow::PriceCaptionText),
            std::vector<std::string>{std::to_string(Ctx().Config().DaoJuConsumeCoinCount)}));
}

void DaoJuGetPanel::CoinGet() {
    auto& ctx = Ctx();
    const int price = ctx.Config().DaoJuConsumeCoinCount;
    // On a refusal the panel stays open, which leaves the free offer within reach.
    if (!Flow::CanPay(ctx.User().Coin, price)) {
        PopTip(Flow::NotEnoughCoinsTip);
        return;
    }
    // The price is taken before GetDaoJu because that ends with the save, which then covers both
    // the payment and the tool.
    ctx.AddCoin(-price);
    GetDaoJu();
    Close();
}

void DaoJuGetPanel::FreeGet() {
    // The reward comes however the video ends; a report after the offer was closed gives nothing.
    Ctx().PlayVideo(WhileOpen<bool>([this](bool) {
        GetDaoJu();
        Close();
    }));
}

void DaoJuGetPanel::GetDaoJu() {
    auto& ctx = Ctx();
    UserData& user = ctx.User();
    (DaoJuType == 0 ? user.RemoveCount : DaoJuType == 1 ? user.UndoCount : user.RefreshCount) += 1;
    // A copy of the tool's picture flies to its button; the buttons redraw when it arrives.
    UIManager* ui = UIManager::Instance();
    engine::Node* layer = ui ? ui->TopCanvas.Get() : nullptr;
    // The target is null without a hub or without the button's anchor; the tool is then granted
    // with no flight.
    engine::Node* target = Hub() ? Hub()->Anchor(Flow::OfferFor(DaoJuType)->ButtonAnchor) : nullptr;
    engine::Node* picture = NodeOf(DaoJu.Get());
    ScreenHub* hub = Hub();
    // The flight can outlast the hub, so the callback holds a handle and checks it before
    // emitting.
    engine::Handle<ScreenHub> hubHandle(hub);
    auto redraw = [hubHandle] {
        if (hubHandle) hubHandle->ToolsChanged.Emit();
    };
    engine::Node* copy = layer && picture ? engine::Node::Instantiate(*picture, layer, true) : nullptr;
    if (copy && target) {
        // The copy now hangs under another parent, so it is put back over the original picture to
        // start the flight from there.
        copy->SetWorldPosition(picture->WorldPosition());
        engine::Handle<engine::Node> flying(copy);
        // The callback captures no pointer to the panel, because both callers close it right after
        // this method returns.
        engine::Tweens::Move(copy, target->WorldPosition(), FlySeconds).OnComplete([flying, redraw] {
            redraw();
            if (flying) flying->Destroy();
        });
    } else {
        // A copy with nowhere to fly would stay on the top layer, so it is removed and the buttons
        // redraw immediately.
        if (copy) copy->Destroy();
        redraw();
    }
    // Kept at once, not after the flight.
    ctx.Save();
}
