/*
 * Wires buttons, sends gold and coin icons flying, greys subtrees and formats gold amounts. The
 * functions are static, and what must outlive a call sits in one UIUtilState singleton: GoldFormat
 * and SetGray fill its culture and material on first need, and Reset empties both. FlyCoin checks
 * its nodes and gets the top layer from PanelHost, then Fly copies the icon, tweens the copies and
 * reports launch and landing through two signals.
 */
#include "game/ui/UIUtil.h"

#include "game/audio/AudioManager.h"
#include "game/core/Singleton.h"
#include "game/player/UserManager.h"
#include "game/ui/ButtonHander.h"
#include "game/ui/CurrencyFormat.h"
#include "game/ui/PanelHost.h"
#include "game/ui/ResourceManager.h"

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <random>
#include <vector>

namespace {

// What the helpers keep between calls, reset with the managers (SingletonRegistry::ResetAll):
// the culture gold is shown in, the grey material, the icons' signals and the bursts' random
// source.
struct UIUtilState : Singleton<UIUtilState> {
    const CurrencyCulture* Culture = nullptr;
    std::shared_ptr<engine::Material> GrayMaterial;
    engine::Signal<bool, int> IconsLaunched;
    engine::Signal<bool> IconLanded;
    std::mt19937 Random{std::random_device{}()};
};

std::mt19937& Random() {
    return UIUtilState::Instance().Random;
}

// A random direction from a point inside the unit circle; zero for the centre itself.
engine::Vec2 BurstDirection() {
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    engine::Vec2 p;
    // Points in the square's corners are drawn again, since keeping them would make diagonal
    // directions more frequent than the others.
    do {
        p = {unit(Random()), unit(Random())};
    } while (p.Length() > 1.f);
    const float length = p.Length();
    // (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8). The length check avoids dividing by almost
    // zero; such an icon starts at the source itself.
    return length <= 1e-5f ? engine::Vec2{0, 0} : p * (1.f / length);
}

// The main screen's icon mapped to `field` in its template ("GoldImage", "CoinImage").
void Fly(engine::Node* from, engine::Node* icon, engine::Node* layer, float scale, float iconScale, int count,
         bool gold) {
    UIUtil::IconsLaunched().Emit(gold, count);
    const engine::Vec3 target = icon->WorldPosition();
    for (int i = 0; i < count; ++i) {
        const engine::Vec2 direction = BurstDirection();
        engine::Node* copy = engine::Node::Instantiate(*icon, layer);
        if (!copy) return;
        copy->SetActive(true);
        copy->SetLocalScale(iconScale);
        const engine::Vec3 start = from->WorldPosition();
        const float burst = UIUtil::FlyBurstRadius * scale;
        copy->SetWorldPosition({start.X + direction.X * burst, start.Y + direction.Y * burst, start.Z});
        // The tween outlives this call and the copy may be destroyed before it ends, so the
        // callback checks a handle instead of keeping a raw pointer.
        engine::Handle<engine::Node> handle(copy);
        // Icon i leaves after 0.5 + 0.1 * i seconds and flies for 0.5: with 8 icons the last
        // leaves at 1.2 s and lands at 1.7 s.
        engine::Tweens::Move(copy, target, UIUtil::FlySeconds)
            .SetDelay(UIUtil::FlyDelaySeconds + UIUtil::FlyStaggerSeconds * static_cast<float>(i))
            .OnComplete([handle, gold] {
                if (handle) handle->Destroy();
                UIUtil::IconLanded().Emit(gold);
            });
    }
}

}  // namespace

void UIUtil::AddListener(engine::Button* button, std::function<void()> action, bool isPlayAnimation,
                         const std::string& audio) {
    if (!button) {
        engine::Log::Error("UIUtil.AddListener: no button to wire");
        return;
    }
    // The button tints its picture while pressed, hovered or disabled by itself.
    if (isPlayAnimation) button->GetNode()->AddComponent<ButtonHander>();
    // Cleared first, so wiring the same button twice does not run two actions per click.
    button->RemoveAllListeners();
    button->AddListener([action = std::move(action), audio] {
        // The mask goes up before the action, so input is already blocked while the action runs.
        // Without a current PanelHost the click still works, unmasked.
        if (PanelHost* ui = PanelHost::Current()) ui->SetMask(true, ClickMaskSeconds, "");
        if (action) action();
        AudioManager::Instance().PlayAudio(audio);
    });
}

void UIUtil::SetObjectActive(engine::Node* obj, bool isActive) {
    if (obj && obj->ActiveSelf() != isActive) obj->SetActive(isActive);
}

void UIUtil::FlyCoin(engine::Node* gold, engine::Node* coin, engine::Node* goldCounter,
                     engine::Node* coinCounter, float scale, bool isPlayAudio, int count) {
    if (isPlayAudio) AudioManager::Instance().PlayAudio("GetCoin");
    if ((!gold && !coin) || count <= 0) return;
    if (!goldCounter && !coinCounter) {
        engine::Log::Error(
            "UIUtil.FlyCoin: no counters to fly to (the main screen is not open); no icons fly");
        return;
    }
    PanelHost* ui = PanelHost::Current();
    engine::Node* layer = ui ? ui->TopLayer() : nullptr;
    if (!layer) {
        engine::Log::Error("UIUtil.FlyCoin: the scene has no top layer; no icons fly");
        return;
    }
    // Each kind needs both its source and its own counter; a kind lacking one is skipped while the
    // other still flies. Coin copies are 1.2 times as large, yet burst at the same radius.
    if (gold && goldCounter) Fly(gold, goldCounter, layer, scale, scale, count, true);
    if (coin && coinCounter) Fly(coin, coinCounter, layer, scale, scale * 1.2f, count, false);
}

engine::Signal<bool, int>& UIUtil::IconsLaunched() {
    return UIUtilState::Instance().IconsLaunched;
}

engine::Signal<bool>& UIUtil::IconLanded() {
    return UIUtilState::Instance().IconLanded;
}

void UIUtil::SetGray(engine::Node* go, bool isGray) {
    if (!go) return;
    auto& gray = UIUtilState::Instance().GrayMaterial;
    if (!gray) gray = ResourceManager::Instance().GetMaterial("GrayMaterial");
    std::vector<engine::Image*> images;
    go->GetComponentsInChildren(images, false);
    for (engine::Image* image : images)
        image->SetMaterial(isGray ? gray : nullptr);
}

std::string UIUtil::GoldFormat(std::string_view gold, std::string_view countryLanguageCode) {
    const CurrencyCulture*& culture = UIUtilState::Instance().Culture;
    std::string code(countryLanguageCode);
    // A given code forces a new lookup. Without one the kept culture wins, and the player's code
    // matters only when nothing is kept, so Reset is needed for amounts to follow a change of that
    // code.
    if (!code.empty())
        culture = nullptr;
    else
        code = UserManager::Instance().CountryLanguageCode;
    if (!culture) {
        culture = CurrencyFormat::FindCulture(code);
        if (!culture) {
            engine::Log::Error("GoldFormat: unknown culture \"" + code + "\"; \"" + std::string(gold) +
                               "\" is shown as it is");
            return std::string(gold);
        }
    }
    auto text = CurrencyFormat::TryFormat(gold, *culture);
    if (!text) {
        engine::Log::Error("GoldFormat: \"" + std::string(gold) + "\" is not a number; shown as it is");
        return std::string(gold);
    }
    return *text;
}

void UIUtil::Reset() {
    auto& kept = UIUtilState::Instance();
    // The signals are left alone, so their listeners stay connected across a language change.
    kept.Culture = nullptr;
    kept.GrayMaterial.reset();
}
