/*
 * Connects a winners-list row to its label and picture by name.
 */
#include "game/rewards/PMDCell.h"

#include "engine/scene/TemplateRefs.h"

void PMDCell::BindRefs(const engine::TemplateRefs& refs) {
    Tip = refs.Find<engine::Label>("Tip");
    Head = refs.Find<engine::Image>("Head");
}
