// A pop tip: a short text that rises 100 units a second while it is on screen.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Label.h"

class Tip : public engine::ComponentT<Tip> {
public:
    static constexpr float RiseSpeed = 100;  // local units per second

    engine::Handle<engine::Label> Text;

    // Sizes the tip to its text: the text's width plus `padding`, within minWidth..maxWidth.
    void FitToText(float padding = 120, float minWidth = 360, float maxWidth = 980);

    void Update(float dt) override;
    void BindRefs(const engine::TemplateRefs& refs) override;
};
