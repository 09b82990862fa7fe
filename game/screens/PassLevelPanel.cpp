/*
 * Plays the transition into a level: the caption and a second label slide in from opposite sides,
 * the plaques drop, and all of them leave the way they came. Init starts every movement and sets
 * two timers, the first to lay out the level, the second to close the panel. The timers do not
 * wait for the tweens, so a change to the slide, stay or plaque times has to be matched in
 * LayOutAfter and CloseAfter.
 */
#include "game/screens/PassLevelPanel.h"

#include "game/screens/logic/LevelFlowRules.h"
#include "game/tables/TableManager.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIManager.h"

#include "engine/tween/Tween.h"

namespace Flow = LevelFlowRules;

void PassLevelPanel::BindRefs(const engine::TemplateRefs& refs) {
    Level = Bind<engine::Label>(refs, "Level");
    Count = Bind<engine::Label>(refs, "Count");
    PaiZis.clear();
    for (int i = 0; refs.Has("PaiZis." + std::to_string(i)); ++i)
        PaiZis.push_back(Bind<engine::Image>(refs, "PaiZis." + std::to_string(i)));
}

void PassLevelPanel::SlideInAndOut(engine::Node* group, float fromX) {
    if (!group) return;
    // The template position is the resting place, so it has to be read before the group is moved
    // out to fromX.
    const float home = group->LocalPosition().X;
    group->SetLocalX(fromX);
    engine::Handle<engine::Node> g(group);
    engine::Tweens::LocalMoveX(group, home, SlideSeconds)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([g, fromX] {
            if (g)
                engine::Tweens::LocalMoveX(g.Get(), fromX, SlideSeconds)
                    .SetDelay(StaySeconds)
                    .SetEase(engine::Ease::OutBack);
        });
}

void PassLevelPanel::Init() {
    auto& ctx = Ctx();
    const int level = ctx.User().Level;  // the level about to be played (briefly 4 after the last)
    SlideInAndOut(ParentOf(Level.Get()), -SlideFromX);
    engine::Node* goldGroup = ParentOf(Count.Get());
    if (goldGroup) goldGroup->SetActive(true);
    SlideInAndOut(goldGroup, SlideFromX);
    if (engine::Label* count = Count.Get()) count->SetText(TableManager::GetTextById(101));
    if (engine::Label* caption = Level.Get()) caption->SetText(Flow::TransitionCaption(level));
    ctx.PlaySound("Level_Changes");

    for (std::size_t i = 0; i < PaiZis.size(); ++i) {
        engine::Image* plaque = PaiZis[i].Get();
        if (!plaque) continue;
        const Flow::Plaque look = Flow::PlaqueFor(static_cast<int>(i), level);
        if (auto sprite = ResourceManager::Instance().GetSprite(look.Picture)) {
            plaque->SetSprite(sprite);
            plaque->SetNativeSize();
        }
        engine::Node* n = plaque->GetNode();
        if (engine::Node* hidden = n->Find(look.Hidden)) hidden->SetActive(false);
        // Each plaque has two number labels, and the rules name the one to hide. If that is Level,
        // Level1 is shown; for any other name, Level is.
        const char* shown = std::string(look.Hidden) == "Level" ? "Level1" : "Level";
        if (engine::Node* number = n->Find(shown)) {
            number->SetActive(true);
            if (auto* label = number->GetComponent<engine::Label>()) label->SetText(std::to_string(i + 1));
        }
        // The plaque is put at its start height at once, so it waits there during its delay and
        // does not show at its template position.
        n->SetLocalY(Flow::PlaqueStartY);
        engine::Handle<engine::Node> p(n);
        engine::Tweens::LocalMoveY(n, look.DropTo, SlideSeconds)
            .SetDelay(look.Delay)
            .SetEase(engine::Ease::OutBack)
            .OnComplete([p] {
                if (p)
                    engine::Tweens::LocalMoveY(p.Get(), Flow::PlaqueStartY, SlideSeconds)
                        .SetDelay(StaySeconds)
                        .SetEase(engine::Ease::OutBack);
            });
    }

    // The new board is laid out behind the plaques; then the panel goes and the tutorial resumes.
    Delay(LayOutAfter, [this] {
        // The layout has to come before the refresh: MainPanel checks for a lost level when
        // refreshed, and the old loss could bring its panel up again.
        Ctx().LayOutLevel();
        if (UIManager* ui = UIManager::Instance())
            if (ui->IsOpen("MainPanel")) ui->RefreshPanel("MainPanel");
    });
    Delay(CloseAfter, [this] {
        const bool guiding = Ctx().IsGuiding();
        HidePanel(PanelName);
        if (guiding) ShowPanel("GuidePanel");
    });
}
