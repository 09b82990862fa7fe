// The table's wooden top and its slot mats, shown only while the table holds cells: an empty
// table would only take room above the box. Sits on the table's back picture; fades the back
// and the mats of the table slots in and out (the cells on the table are never faded).
#pragma once

#include "engine/scene/Component.h"

class TableBackdrop : public engine::ComponentT<TableBackdrop> {
public:
    static constexpr float FadeSeconds = 0.2f;  // a full fade in or out

    // Visibility from 0 (hidden) to 1, as drawn now.
    float Shown() const { return _shown; }

    void Start() override;
    void Update(float dt) override;

private:
    void Apply();
    float _shown = 0;
};
