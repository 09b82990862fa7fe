#include "game/ui/Tip.h"

#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void Tip::BindRefs(const engine::TemplateRefs& refs) {
    if (refs.Has("Text")) Text = refs.Get<engine::Label>("Text");
}

void Tip::FitToText(float padding, float minWidth, float maxWidth) {
    engine::Label* label = Text.Get();
    if (!label) return;
    engine::Node* node = GetNode();
    // Measured on one line: long texts take the widest tip and wrap inside it.
    const bool wrap = label->Wrap;
    label->Wrap = false;
    const float textWidth = label->PreferredSize().X;
    label->Wrap = wrap;
    const float width = std::clamp(textWidth + padding, minWidth, maxWidth);
    node->SetSize({width, node->Size().Y});
}

void Tip::Update(float dt) {
    engine::Node* node = GetNode();
    // Along the tip's own up direction (straight up unless it is turned).
    const float radians = node->LocalRotationZ() * std::numbers::pi_v<float> / 180.f;
    const engine::Vec3 up{-std::sin(radians), std::cos(radians), 0};
    node->SetLocalPosition(node->LocalPosition() + up * (dt * RiseSpeed));
}
