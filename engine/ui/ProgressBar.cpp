/*
 * Keeps a bar's fill in step with a value between 0 and 1. SetValue stores the value and has Apply
 * redraw the fill before the listeners run, so they see the new state.
 */
#include "engine/ui/ProgressBar.h"

#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ProgressBar::SetValue(float value) {
    if (std::isnan(value)) value = 0;
    value = std::clamp(value, 0.f, 1.f);
    if (value == _value) return;
    _value = value;
    Apply();
    // A listener may destroy the bar or add more listeners, so the loop walks a copy and stops
    // once this handle reads empty.
    Handle<Component> self(this);
    auto listeners = _listeners;
    for (auto& l : listeners) {
        if (l) l(_value);
        if (!self) return;
    }
}

void ProgressBar::Apply() {
    Node* fill = Fill.Get();
    if (!fill) return;
    if (Mode == FillMode::Cut) {
        if (auto* image = fill->GetComponent<Image>()) {
            image->ImageType = Image::Type::Filled;
            image->FillAmount = _value;
        }
        return;
    }
    // Keep the fill's margins (size delta) and offset; only its right anchor moves.
    const Vec2 delta = fill->SizeDelta();
    const Vec2 anchored = fill->AnchoredPosition();
    // A value of 0.25 puts the right anchor a quarter of the way across the parent.
    fill->SetAnchors({0, fill->AnchorMin().Y}, {_value, fill->AnchorMax().Y});
    fill->SetSizeDelta(delta);
    fill->SetAnchoredPosition(anchored);
}

void ProgressBar::Load(const nlohmann::json& j) {
    _value = std::clamp(j.value("value", 0.f), 0.f, 1.f);
    Mode = j.value("mode", std::string("stretch")) == "cut" ? FillMode::Cut : FillMode::Stretch;
}

void ProgressBar::BindRefs(const TemplateRefs& refs) {
    if (refs.Has("Fill")) Fill = Handle<Node>(refs.GetNode("Fill"));
}

}  // namespace engine
