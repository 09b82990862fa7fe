/*
 * Fades the table's back and slot mats together through one value, `_shown`. Each frame asks the
 * puzzle core whether a table slot holds a cell and moves the value towards 1 or 0.
 */
#include "game/puzzle/TableBackdrop.h"

#include "game/puzzle/MainLogicManager.h"

#include "engine/render/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace {
bool TableHoldsCells() {
    for (const auto& slot : MainLogicManager::Instance().ZhuoZiInfos)
        if (slot->CellInfo) return true;
    return false;
}
}  // namespace

void TableBackdrop::Start() {
    // Starts at the matching end, so a restored board shows its table without a fade.
    _shown = TableHoldsCells() ? 1.f : 0.f;
    Apply();
}

void TableBackdrop::Update(float dt) {
    float target = TableHoldsCells() ? 1.f : 0.f;
    // The min and max below land exactly on the target, so this comparison ends the fade. A 0.05 s
    // frame moves it by 0.25, four frames in all.
    if (_shown == target) return;
    float step = dt / FadeSeconds;
    _shown = target > _shown ? std::min(target, _shown + step) : std::max(target, _shown - step);
    Apply();
}

void TableBackdrop::Apply() {
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->Alpha = _shown;
    // The mats are the pictures on the slot objects themselves, not on the cells they carry.
    for (const auto& slot : MainLogicManager::Instance().ZhuoZiInfos)
        if (engine::Node* mat = slot->SlotObject.Get())
            if (auto* image = mat->GetComponent<engine::Image>()) image->SetAlpha(_shown);
}
