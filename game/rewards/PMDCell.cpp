/*
 * Looks up the row's label and picture by their template names.
 */
#include "game/rewards/PMDCell.h"

#include "game/rewards/TemplateRef.h"

void PMDCell::BindRefs(const engine::TemplateRefs& refs) {
    Tip = TemplateRef::Get<engine::Label>(refs, "Tip");
    Head = TemplateRef::Get<engine::Image>(refs, "Head");
}
