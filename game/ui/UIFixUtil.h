// Marks a panel's top bar. On iOS it records the bar's anchored position when it starts and
// sets it again; it applies no safe-area offset anywhere.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"

class UIFixUtil : public engine::ComponentT<UIFixUtil> {
public:
    static constexpr bool IsIos() {
#if defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
        return true;
#else
        return false;
#endif
    }

    void Start() override;

private:
    engine::Handle<engine::Node> _topRectTransform;
    engine::Vec2 _sourcePos;
};
