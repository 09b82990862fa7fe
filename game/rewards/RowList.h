// Rows of a list copied from its hidden row template, top to bottom, one pitch apart, in the
// template's parent (the content of a scroll view, pivot at its top): the content grows to
// hold them, so the list scrolls over exactly the rows it has.
#pragma once

#include "engine/scene/Node.h"

class RowList {
public:
    // `row`: the template, where the first row goes. Nothing is added without one.
    RowList(engine::Node* row, float pitch) : _row(row), _pitch(pitch) {}

    // A new row, shown, below the last; nullptr without a template.
    engine::Node* Add();
    int Count() const { return _count; }

private:
    engine::Node* _row;
    float _pitch;
    int _count = 0;
};
