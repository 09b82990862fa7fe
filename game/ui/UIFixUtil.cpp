/*
 * Returns at once where IsIos() is false; elsewhere the position ends up unchanged.
 */
#include "game/ui/UIFixUtil.h"

#include "engine/scene/Node.h"

void UIFixUtil::Start() {
    if (!IsIos()) return;
    _topRectTransform = engine::Handle<engine::Node>(GetNode());
    _sourcePos = _topRectTransform->AnchoredPosition();
    _topRectTransform->SetAnchoredPosition(_sourcePos);
}
