// The press animation of a button: it shrinks to 85 % while pressed and grows back on release,
// starting from wherever the press had got to.
#pragma once

#include "engine/input/Pointer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"
#include "engine/time/Routine.h"

class ButtonHander : public engine::ComponentT<ButtonHander>,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
public:
    float DownScale() const { return _downScale; }
    float DownDuration() const { return _downDuration; }
    float UpDuration() const { return _upDuration; }
    const engine::Vec3& InitScale() const { return _initScale; }

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

private:
    engine::Node* RectTransform();
    // Scales the button uniformly from begin to end; the time advances by the fixed step per frame.
    engine::Routine ScaleRoutine(float begin, float end, float duration);

    float _downScale = 0.85f;
    float _downDuration = 0.2f;  // seconds
    float _upDuration = 0.15f;   // seconds
    engine::Handle<engine::Node> _rectTransform;
    engine::Vec3 _initScale{1, 1, 1};
};
