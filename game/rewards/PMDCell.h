// A row of the winners list: one winner line with a channel picture.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class PMDCell : public engine::ComponentT<PMDCell> {
public:
    engine::Handle<engine::Label> Tip;
    engine::Handle<engine::Image> Head;

    void BindRefs(const engine::TemplateRefs& refs) override;
};
