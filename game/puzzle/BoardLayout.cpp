#include "game/puzzle/BoardLayout.h"

#include "game/puzzle/MainLogicManager.h"

#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"

#include <string_view>

namespace {

// The lower edge of the box's picture in the frame that carries box and table.
float BoxLowerEdge(const engine::Node& bottom) {
    const engine::Node* back = bottom.Find("HeZiBack");
    if (!back) return 0;
    return back->AnchoredPosition().Y - back->Size().Y * back->Pivot().Y;
}

}  // namespace

void BoardLayout::Start() {
    Apply();
}

void BoardLayout::Update(float) {
    const engine::Vec2 canvas = engine::FrameLoop::Instance().CanvasSize();
    if (canvas.X != _canvas.X || canvas.Y != _canvas.Y) Apply();
}

void BoardLayout::Apply() {
    engine::Node* board = GetNode();
    if (!board) return;
    _canvas = engine::FrameLoop::Instance().CanvasSize();
    _layout = PlayfieldLayout::For(_canvas.X, _canvas.Y);
    const float scale = _layout.BoardScale;
    for (std::size_t i = 0; i < board->ChildCount(); ++i) {
        engine::Node* part = board->Child(i);
        const std::string_view name = part->Name();
        if (name.starts_with("HuoJia")) {
            // Every shelf is placed, shown or not: the next level's is ready when it comes.
            const engine::Node* cabinet = part->Find("Cabinet");
            part->SetLocalScale(scale);
            part->SetAnchoredPosition({0, _layout.ShelfY(cabinet ? cabinet->AnchoredPosition().Y : 0)});
        } else if (name == "Bottom") {
            // The frame hangs from the canvas's lower edge; its box goes to the layout's place.
            part->SetLocalScale(scale);
            const float fromLowerEdge = _layout.BoxBottom + _canvas.Y / 2;
            part->SetAnchoredPosition({0, fromLowerEdge - BoxLowerEdge(*part) * scale});
        }
    }
    MainLogicManager::Instance().OnBoardMoved();
}
