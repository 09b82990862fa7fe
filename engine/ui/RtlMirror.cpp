/*
 * Flips a node's direct children in x by rewriting their layout in place; no record is kept, so a
 * second Mirror call turns the row back.
 */
#include "engine/ui/RtlMirror.h"

#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"

namespace engine {

bool RtlMirror::ReadsRightToLeft(std::string_view language) {
    return IsRightToLeftLanguage(language);
}

void RtlMirror::Awake() {
    // The default language must be set before this runs; a later change does not turn the row.
    if (ReadsRightToLeft(Label::DefaultLanguage())) Mirror();
}

void RtlMirror::Mirror() {
    Node* row = GetNode();
    if (!row) return;
    for (std::size_t i = 0; i < row->ChildCount(); ++i) {
        Node* child = row->Child(i);
        const Vec2 anchored = child->AnchoredPosition();
        const Vec2 size = child->Size();
        const Vec2 min = child->AnchorMin(), max = child->AnchorMax();
        child->SetPivot({1 - child->Pivot().X, child->Pivot().Y});
        // The two edges swap as they flip, so min stays below max: 0 to 0.25 becomes 0.75 to 1.
        child->SetAnchors({1 - max.X, min.Y}, {1 - min.X, max.Y});
        child->SetSize(size);
        child->SetAnchoredPosition({-anchored.X, anchored.Y});
        child->SetLocalRotationZ(-child->LocalRotationZ());
        if (auto* label = child->GetComponent<Label>()) {
            // Center and Natural stay as they are.
            if (label->Alignment == TextAlign::Left)
                label->Alignment = TextAlign::Right;
            else if (label->Alignment == TextAlign::Right)
                label->Alignment = TextAlign::Left;
        }
    }
}

}  // namespace engine
