/*
 * Init starts the show and schedules the level report; its answer arrives in OnReported, which
 * advances the record, opens the transition and closes this panel. Both the delay and the answer
 * are tied to the open panel, so closing it early stops the chain. A failed report still arrives,
 * as an empty answer.
 */
#include "game/screens/PassLevelSuccessPanel.h"

#include "game/player/UserManager.h"
#include "game/screens/logic/LevelFlowRules.h"
#include "game/tables/TableManager.h"
#include "game/ui/UIManager.h"

#include "engine/tween/Tween.h"

namespace Flow = LevelFlowRules;

void PassLevelSuccessPanel::BindRefs(const engine::TemplateRefs& refs) {
    Glow = BindNode(refs, "Glow");
    Level = Bind<engine::Label>(refs, "Level");
}

void PassLevelSuccessPanel::Init() {
    BasePanel::Init();
    auto& ctx = Ctx();
    if (engine::Label* level = Level.Get())
        level->SetText(
            UIManager::FillPlaceholders(TableManager::GetTextById(Flow::LevelCaptionText),
                                        std::vector<std::string>{std::to_string(ctx.User().Level)}));
    ctx.PlaySound("Challenge_Success");
    if (engine::Node* glow = Glow.Get())
        engine::Tweens::RotateZ(glow, glow->LocalRotationZ() - 360, GlowTurnSeconds)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    Delay(ReportDelay, [this] {
        Ctx().PassLevel(WhileOpen<std::optional<PassLevelS2CData>>(
            [this](std::optional<PassLevelS2CData> answer) { OnReported(answer); }));
    });
}

void PassLevelSuccessPanel::OnReported(const std::optional<PassLevelS2CData>& answer) {
    if (_reported) return;
    _reported = true;
    auto& ctx = Ctx();
    UserData& user = ctx.User();
    const Flow::WonLevel next = Flow::AfterWin(user.Level);
    // The transition reads the level it announces while it opens (briefly past the last one).
    user.Level = next.Shown;
    ShowPanel("PassLevelPanel");
    // This must wait until ShowPanel has read the shown level, yet precede SetGold, which saves
    // the record; otherwise the temporary number could be stored.
    user.Level = next.Kept;
    user.CurrentLevelRemoveTimes = 0;
    // Without an answer the level still advances, but the balance and the gold per triple keep
    // their old values.
    if (answer) {
        ctx.SetGold(answer->bal);
        if (auto perTriple = UserManager::ParseGold(answer->otherInfo, "the gold per triple", "PassLevel"))
            user.RemoveGoldGet = *perTriple;
    }
    HidePanel(PanelName);
    // Saves the gold per triple too, which was set after SetGold's own save. The context does not
    // belong to the panel just hidden.
    ctx.Save();
}
