// A bar that shows a value from 0 to 1: its fill node is stretched from the left edge to the
// value (a sliced fill picture keeps its rounded ends), or its fill picture is cut off there.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <functional>
#include <vector>

namespace engine {

class Node;

class ProgressBar : public ComponentT<ProgressBar> {
public:
    enum class FillMode {
        Stretch,  // the fill node's right anchor follows the value
        Cut,      // the fill node's Image is drawn up to the value (Filled picture)
    };

    float Value() const { return _value; }
    void SetValue(float value);  // clamped to 0..1; listeners hear changes
    void AddListener(std::function<void(float)> listener) { _listeners.push_back(std::move(listener)); }

    Handle<Node> Fill;  // the fill node ("refs": {"Fill": "Fill"})
    FillMode Mode = FillMode::Stretch;

    void Awake() override { Apply(); }
    void Load(const nlohmann::json& j) override;
    void BindRefs(const TemplateRefs& refs) override;

private:
    void Apply();
    float _value = 0;
    std::vector<std::function<void(float)>> _listeners;
};

}  // namespace engine
