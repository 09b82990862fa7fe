// Templates: JSON files under resources/ that describe a node subtree with components.
//
//   { "name": "MainPanel", "active": true,
//     "pos": [x, y] | [x, y, z],        anchored position (pivot relative to the anchor point)
//     "size": [w, h], "pivot": [0.5, 0.5], "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
//     "stretch": true,                   fill the parent (anchors 0..1, size delta 0)
//     "scale": s | [sx, sy] | [sx, sy, sz], "rot": degrees,
//     "components": [ { "type": "Image", "sprite": "Atlas/UI/white", ...,
//                       "refs": { "RemoveBtn": "Bottom/RemoveBtn" } } ],
//     "children": [ { ... }, { "include": "scenes/Board", "name": "Board" } ] }
//
// A component type is registered by name with a factory; its fields are read by its Load(),
// and its "refs" are bound by child path after every instantiation (TemplateRefs).
#pragma once

#include "engine/scene/Node.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(const std::string& type, Factory factory);
    template <class T> static void Register(const std::string& type) {
        Register(type, [] { return std::make_unique<T>(); });
    }
    static std::unique_ptr<Component> Create(const std::string& type);  // nullptr when unknown
    static bool Has(const std::string& type);
};

class Templates {
public:
    // The template behind a resource path ("panels/MainPanel"), built once and cached.
    // nullptr, with one error line, when the file is missing or not a valid template.
    static const Node* Load(std::string_view path);
    // A fresh copy of the template under `parent`, or nullptr.
    static Node* Instantiate(std::string_view path, Node* parent);
    // Builds a detached subtree from JSON (what Load does after reading the file).
    // Throws std::runtime_error naming `source` and the problem.
    static std::unique_ptr<Node> Build(const nlohmann::json& j, std::string_view source);
    static void ClearCache();
};

}  // namespace engine
