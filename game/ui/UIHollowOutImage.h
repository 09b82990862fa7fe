// A coloured rectangle over its own area with a see-through hole, with rounded corners, over
// a target node: the tutorial darkens the screen around what the player should tap.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"
#include "engine/ui/MeshGraphic.h"

class UIHollowOutImage : public engine::ComponentT<UIHollowOutImage, engine::MeshGraphic> {
public:
    float Radius = 0;     // the corner radius is the hole's width divided by this (0 or less: half the width)
    int TriangleNum = 1;  // triangles per rounded corner (at least 1)
    engine::Handle<engine::Node> inner_trans;  // the hole
    engine::Handle<engine::Node> outer_trans;  // this graphic's own node
    engine::Vec2 inner_rt, inner_lb;           // hole corners in this node's local space
    engine::Vec2 outer_rt, outer_lb;           // this node's rectangle
    bool realtimeRefresh = false;              // follow the hole every frame
    bool ShowHollowOut = true;                 // false: the whole rectangle, no hole
    // A soft edge: inside the hole, a band this wide (UI units) fades from the mask's colour at
    // the edge to clear, following the rounded corners. 0 (the default) keeps the edge sharp.
    float Feather = 0;

    // The hole's and the own rectangle's corners in local space (nothing without a hole node).
    void CalcBounds();
    // CalcBounds, then a full redraw.
    void RefreshBounds();

    void Awake() override;
    void Update(float dt) override;
    void Load(const nlohmann::json& j) override;
    void BindRefs(const engine::TemplateRefs& refs) override;

protected:
    void OnPopulateMesh(engine::UiMesh& mesh) override;

private:
    void AddSoftEdge(engine::UiMesh& mesh, float cornerRadius, SDL_Color color) const;
};
