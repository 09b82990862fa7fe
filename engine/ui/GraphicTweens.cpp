/*
 * Turns a colour or alpha change into a Tweens::Raw call: a getter, a setter, the target values
 * and the owning node. Values travel as plain floats, four for a colour and one for an alpha, in
 * the same order in both directions. A null target yields an empty handle.
 */
#include "engine/ui/GraphicTweens.h"

#include "engine/scene/Node.h"

namespace engine {

TweenHandle GraphicTweens::ToColor(Graphic* graphic, Color to, float duration) {
    if (!graphic) return {};
    Handle<Graphic> g(graphic);
    return Tweens::Raw(
        4,
        [g] {
            // Four values come back even when the graphic is gone, to match the count of 4 passed
            // above.
            const Color c = g ? g->GetColor() : Color{};
            return Tween::Values{c.R, c.G, c.B, c.A};
        },
        [g](const Tween::Values& v) {
            if (g) g->SetColor({v[0], v[1], v[2], v[3]});
        },
        {to.R, to.G, to.B, to.A}, duration, graphic->GetNode());
}

TweenHandle GraphicTweens::Fade(Graphic* graphic, float alpha, float duration) {
    if (!graphic) return {};
    Handle<Graphic> g(graphic);
    return Tweens::Raw(
        1, [g] { return Tween::Values{g ? g->Alpha() : 0.f}; },
        [g](const Tween::Values& v) {
            if (g) g->SetAlpha(v[0]);
        },
        {alpha}, duration, graphic->GetNode());
}

TweenHandle GraphicTweens::Fade(CanvasGroup* group, float alpha, float duration) {
    if (!group) return {};
    Handle<CanvasGroup> g(group);
    return Tweens::Raw(
        1, [g] { return Tween::Values{g ? g->Alpha : 0.f}; },
        [g](const Tween::Values& v) {
            if (g) g->Alpha = v[0];
        },
        {alpha}, duration, group->GetNode());
}

}  // namespace engine
