/*
 * Runs the press animation as one routine at a time: enabling records the rest scale, and pressing
 * and releasing each replace the running routine. Disabling stops it and restores the rest scale.
 */
#include "game/ui/ButtonHander.h"

#include "engine/scene/Node.h"
#include "engine/time/Time.h"

#include <algorithm>

engine::Node* ButtonHander::RectTransform() {
    // Looked up once; a copied button gets its own node, not the original's.
    if (!_rectTransform || _rectTransform.Get() != GetNode())
        _rectTransform = engine::Handle<engine::Node>(GetNode());
    return _rectTransform.Get();
}

void ButtonHander::OnEnable() {
    if (engine::Node* node = RectTransform()) _initScale = node->LocalScale();
}

void ButtonHander::OnDisable() {
    StopAllRoutines();
    // Without this, a button disabled while pressed would record its shrunken scale as the rest
    // scale on the next enable.
    if (engine::Node* node = RectTransform()) node->SetLocalScale(_initScale);
}

void ButtonHander::OnPointerDown(const engine::PointerEvent&) {
    // Two live routines would both write the scale in the same frame.
    StopAllRoutines();
    StartRoutine(ScaleRoutine(_initScale.X, _initScale.X * _downScale, _downDuration));
}

void ButtonHander::OnPointerUp(const engine::PointerEvent&) {
    StopAllRoutines();
    engine::Node* node = RectTransform();
    if (!node) return;
    StartRoutine(ScaleRoutine(node->LocalScale().X, _initScale.X, _upDuration));
}

engine::Routine ButtonHander::ScaleRoutine(float begin, float end, float duration) {
    float t = 0;
    while (t < duration) {
        const float s = begin + (end - begin) * std::clamp(t / duration, 0.f, 1.f);
        if (engine::Node* node = RectTransform()) node->SetLocalScale(s);
        t += engine::Time::FixedDeltaTime;
        co_await engine::NextFrame{};
    }
    // The loop ends before t reaches duration, so the exact end value is set here.
    if (engine::Node* node = RectTransform()) node->SetLocalScale(end);
}
