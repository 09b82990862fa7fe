// Tweens of a graphic's colour and alpha and of a canvas group's alpha. The tween belongs to
// the graphic's node (it dies with it) and reads the graphic through a handle, so it also
// stops harmlessly when only the component goes.
//
//   engine::GraphicTweens::Fade(image, 0.f, 0.3f).OnComplete([n] { n->SetActive(false); });
#pragma once

#include "engine/render/Graphic.h"
#include "engine/tween/Tween.h"

namespace engine {

class GraphicTweens {
public:
    static TweenHandle ToColor(Graphic* graphic, Color to, float duration);
    static TweenHandle Fade(Graphic* graphic, float alpha, float duration);
    static TweenHandle Fade(CanvasGroup* group, float alpha, float duration);
};

}  // namespace engine
