/*
 * Copies the hidden template row into its parent, places the copy by the running count and resizes
 * the content to end below it.
 */
#include "game/rewards/RowList.h"

#include <cmath>

engine::Node* RowList::Add() {
    engine::Node* content = _row ? _row->Parent() : nullptr;
    if (!content) return nullptr;
    engine::Node* copy = engine::Node::Instantiate(*_row, content);
    if (!copy) return nullptr;
    copy->SetName(_row->Name() + "_" + std::to_string(_count));
    const engine::Vec3 at = _row->LocalPosition();
    copy->SetLocalPosition({at.X, at.Y - static_cast<float>(_count) * _pitch, at.Z});
    copy->SetActive(true);
    ++_count;
    // From the content's top edge down to the last row's lower edge.
    const engine::Rect top = content->LocalRect();
    // The count already includes the new row, hence the minus one. With a pitch of 110, rows 100
    // high, the template at -55 and the content's top at 0, the third row ends at -325, and half a
    // gap of 5 makes the height 330.
    const float bottom = at.Y - static_cast<float>(_count - 1) * _pitch - _row->Size().Y / 2;
    const float height = (top.Y + top.H) - bottom + (_pitch - _row->Size().Y) / 2;
    content->SetSize({content->Size().X, std::max(height, 0.f)});
    return copy;
}
