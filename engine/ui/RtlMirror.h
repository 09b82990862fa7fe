// Lays a row out the other way round for a right-to-left reader: on a node whose children sit
// side by side (stars, a pair of buttons, tabs, a settings row), it mirrors each child's place
// across the node's centre when the labels' language reads right to left, so that what comes
// first stands on the right. Labels among the children that are set to the left edge move to
// the right one (and the other way). It acts once, when it wakes; pictures are not turned.
#pragma once

#include "engine/scene/Component.h"

#include <string_view>

namespace engine {

class RtlMirror : public ComponentT<RtlMirror> {
public:
    void Awake() override;

    // Mirrors the children now (whatever the language).
    void Mirror();
    static bool ReadsRightToLeft(std::string_view language);
};

}  // namespace engine
