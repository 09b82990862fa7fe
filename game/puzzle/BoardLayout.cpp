#include "game/puzzle/BoardLayout.h"

#include "engine/scene/Node.h"

#include <string_view>

namespace {

// The lower edge of the box's picture in the frame that carries box and table.
float BoxLowerEdge(const engine::Node& bottom) {
    const engine::Node* back = bottom.Find("HeZiBack");
    if (!back) return 0;
    return back->AnchoredPosition().Y - back->Size().Y * back->Pivot().Y;
}

}  // namespace

void BoardLayout::Place(const PlayfieldLayout& layout, engine::Vec2 canvas) {
    engine::Node* board = GetNode();
    if (!board) return;
    const float scale = layout.BoardScale;
    for (std::size_t i = 0; i < board->ChildCount(); ++i) {
        engine::Node* part = board->Child(i);
        const std::string_view name = part->Name();
        if (name.starts_with("HuoJia")) {
            // Every shelf is placed, shown or not: the next level's is ready when it comes.
            const engine::Node* cabinet = part->Find("Cabinet");
            part->SetLocalScale(scale);
            part->SetAnchoredPosition({0, layout.ShelfY(cabinet ? cabinet->AnchoredPosition().Y : 0)});
        } else if (name == "Bottom") {
            // The frame hangs from the canvas's lower edge; its box goes to the layout's place.
            part->SetLocalScale(scale);
            const float fromLowerEdge = layout.BoxBottom + canvas.Y / 2;
            part->SetAnchoredPosition({0, fromLowerEdge - BoxLowerEdge(*part) * scale});
        }
    }
    if (Moved) Moved();
}
