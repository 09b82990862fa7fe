/*
 * Fills the caption and starts the sound once in Init, while Refresh redraws the gold. Continue
 * runs at most once per panel: it opens the transition, lays the board out again and closes this
 * panel after HideAfter. The level number is never changed here, which is why the same level comes
 * back.
 */
#include "game/screens/PassLevelFailPanel.h"

#include "engine/text/NumberText.h"
#include "game/screens/logic/LevelFlowRules.h"
#include "game/tables/TableManager.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"

namespace Flow = LevelFlowRules;

void PassLevelFailPanel::BindRefs(const engine::TemplateRefs& refs) {
    ContinueBtn = Bind<engine::Button>(refs, "ContinueBtn");
    GoldCount = Bind<engine::Label>(refs, "GoldCount");
    Level = Bind<engine::Label>(refs, "Level");
    GoldImage = Bind<engine::Image>(refs, "GoldImage");
}

void PassLevelFailPanel::Init() {
    BasePanel::Init();
    auto& ctx = Ctx();
    if (engine::Label* level = Level.Get())
        level->SetText(
            UIManager::FillPlaceholders(TableManager::GetTextById(Flow::LevelCaptionText),
                                        std::vector<std::string>{std::to_string(ctx.User().Level)}));
    ctx.PlaySound("Challenge_Failed");
    Wire(ContinueBtn.Get(), [this] { Continue(); });
    // With gold hidden, its whole group goes, and the caption and button move to heights 300 and
    // -200 to suit the emptier panel; their horizontal positions stay.
    if (ctx.IsHideGold()) {
        UIUtil::SetObjectActive(ParentOf(GoldImage.Get()), false);
        if (engine::Node* levelGroup = ParentOf(Level.Get()))
            levelGroup->SetLocalPosition({levelGroup->LocalPosition().X, 300, 0});
        if (engine::Node* button = NodeOf(ContinueBtn.Get()))
            button->SetLocalPosition({button->LocalPosition().X, -200, 0});
    }
}

void PassLevelFailPanel::Refresh() {
    auto& ctx = Ctx();
    if (engine::Label* gold = GoldCount.Get())
        gold->SetText(UIUtil::GoldFormat(engine::NumberText(ctx.User().Gold)));
    if (engine::Image* picture = GoldImage.Get())
        if (auto sprite = ResourceManager::Instance().GetSprite(Flow::LockedGoldPicture(ctx.CountryCode()))) {
            picture->SetSprite(sprite);
            // The native size comes from the sprite, so this must follow SetSprite. If no sprite
            // is found, picture and size both stay as they were.
            picture->SetNativeSize();
        }
}

void PassLevelFailPanel::Continue() {
    // One restart per loss, however quickly the button is tapped again.
    if (_continued) return;
    _continued = true;
    ShowPanel("PassLevelPanel");
    Ctx().LayOutLevel();
    // The panel stays for half a second while the transition opens over it; if it is closed
    // sooner, the delayed call does nothing.
    Delay(HideAfter, [this] { HidePanel(PanelName); });
}
