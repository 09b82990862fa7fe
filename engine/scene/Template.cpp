/*
 * Turns JSON descriptions into node trees. Templates::Load finds and parses a file, passes it to
 * Build and keeps the finished tree in a cache, from which Instantiate makes copies. The recursion
 * in BuildNode throws on malformed input, and Load turns that into one log line and nullptr.
 * Components come from factories looked up by type name, so a type has to be registered before a
 * template using it is loaded: an unknown one is logged and stays absent from the cached tree.
 */
#include "engine/scene/Template.h"

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/CoreState.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

namespace engine {
namespace {
std::map<std::string, ComponentRegistry::Factory>& Factories() {
    return CoreState::Get().Factories;
}
std::unordered_map<std::string, std::unique_ptr<Node>>& Cache() {
    return CoreState::Get().TemplateCache;
}

// A missing key gives `fallback`, and a single number fills both axes: 0.5 becomes {0.5, 0.5}.
// Array elements after the second are ignored here, which lets "pos" and "scale" carry a z that
// BuildNode reads itself.
Vec2 ReadVec2(const nlohmann::json& j, const char* key, Vec2 fallback, std::string_view source) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (it->is_number()) return {it->get<float>(), it->get<float>()};
    if (!it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw std::runtime_error(std::string(source) + ": \"" + key + "\" must be [x, y]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

}  // namespace

// Registering a type again replaces its factory; components already built are unaffected.
void ComponentRegistry::Register(const std::string& type, Factory factory) {
    Factories()[type] = std::move(factory);
}

// Looks up with find, since operator[] would insert an empty factory that Has would then count as
// registered.
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& type) {
    auto it = Factories().find(type);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(const std::string& type) {
    return Factories().count(type) != 0;
}

class TemplateLoader {
public:
    static std::unique_ptr<Node> BuildNode(const nlohmann::json& j, std::string_view source, int depth) {
        // Children and includes both add a level, so an included child of a node at depth 3 has
        // its file's root built at depth 5. The limit also ends a template that includes itself.
        if (depth > 32) throw std::runtime_error(std::string(source) + ": templates nested too deep");
        if (!j.is_object()) throw std::runtime_error(std::string(source) + ": a node must be an object");
        std::unique_ptr<Node> node;
        // The root of the included file becomes this node, and the other keys of `j` are then
        // applied over it: single values replace the included ones, while components and children
        // are added after them.
        if (auto inc = j.find("include"); inc != j.end()) {
            if (!inc->is_string()) throw std::runtime_error(std::string(source) + ": include must be a path");
            auto text = Resources::ReadText(inc->get<std::string>());
            if (!text)
                throw std::runtime_error(std::string(source) + ": included template " +
                                         inc->get<std::string>() + " not found");
            auto inner = nlohmann::json::parse(*text, nullptr, false);
            if (inner.is_discarded()) throw std::runtime_error(inc->get<std::string>() + ": not valid JSON");
            node = BuildNode(inner, inc->get<std::string>(), depth + 1);
        } else {
            node = std::make_unique<Node>(j.value("name", std::string("Node")));
        }
        if (j.contains("name") && j["name"].is_string()) node->SetName(j["name"].get<std::string>());
        if (j.contains("active")) node->_activeSelf = j["active"].get<bool>();

        // The node's current value is the fallback, so an omitted key keeps what the include or
        // the Node defaults set.
        node->_pivot = ReadVec2(j, "pivot", node->_pivot, source);
        node->_anchorMin = ReadVec2(j, "anchorMin", node->_anchorMin, source);
        node->_anchorMax = ReadVec2(j, "anchorMax", node->_anchorMax, source);
        // Comes after the anchors, so it overrides them, and before "size", which can still
        // replace the zero delta: stretch with size [-20, -20] leaves anchors 0..1 and a delta of
        // {-20, -20}.
        if (j.value("stretch", false)) {
            node->_anchorMin = {0, 0};
            node->_anchorMax = {1, 1};
            node->_sizeDelta = {0, 0};
        }
        if (j.contains("size")) node->_sizeDelta = ReadVec2(j, "size", {100, 100}, source);
        if (auto it = j.find("pos"); it != j.end()) {
            Vec2 p = ReadVec2(j, "pos", {0, 0}, source);
            node->_pendingAnchored = p;
            if (it->is_array() && it->size() >= 3 && (*it)[2].is_number())
                node->_localPosition.Z = (*it)[2].get<float>();
        } else if (!node->_pendingAnchored) {
            // An included node that already has a position keeps it; otherwise it is {0, 0}, so a
            // built node always has one pending.
            node->_pendingAnchored = Vec2{0, 0};
        }
        if (auto it = j.find("scale"); it != j.end()) {
            // A single number scales z as well, which ReadVec2 could not do: 2 gives {2, 2, 2},
            // but [2, 3] gives {2, 3, 1}.
            if (it->is_number()) {
                float s = it->get<float>();
                node->_localScale = {s, s, s};
            } else {
                Vec2 s = ReadVec2(j, "scale", {1, 1}, source);
                float z = it->is_array() && it->size() >= 3 ? (*it)[2].get<float>() : 1.f;
                node->_localScale = {s.X, s.Y, z};
            }
        }
        if (j.contains("rot")) node->_localRotationZ = j["rot"].get<float>();

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array())
                throw std::runtime_error(std::string(source) + ": components must be a list");
            for (auto& cj : *it) {
                std::string type = cj.value("type", std::string());
                auto comp = ComponentRegistry::Create(type);
                // Unlike a structural error, an unknown type costs only this component; the rest
                // of the tree is still built.
                if (!comp) {
                    Log::Error(std::string(source) + ": unknown component type \"" + type + "\" on " +
                               node->Name());
                    continue;
                }
                // Runs before _node is set, so a component's Load must work from its JSON alone.
                comp->Load(cj);
                if (cj.contains("enabled")) comp->_enabled = cj["enabled"].get<bool>();
                // Only the path text is recorded, because the children it may lead to are built
                // further down.
                if (auto refs = cj.find("refs"); refs != cj.end() && refs->is_object())
                    for (auto& [field, path] : refs->items())
                        if (path.is_string()) comp->RefPaths.emplace_back(field, path.get<std::string>());
                comp->_node = node.get();
                node->_components.push_back(std::move(comp));
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) throw std::runtime_error(std::string(source) + ": children must be a list");
            for (auto& cj : *it)
                node->AddChild(BuildNode(cj, source, depth + 1));
        }
        return node;
    }
};

// JSON exceptions do not derive from std::runtime_error, so they are rethrown as one, prefixed
// with the outermost source.
std::unique_ptr<Node> Templates::Build(const nlohmann::json& j, std::string_view source) {
    try {
        return TemplateLoader::BuildNode(j, source, 0);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string(source) + ": " + e.what());
    }
}

// The cache owns the returned tree, so the pointer is good only until ClearCache. Failures are not
// cached: the next call tries the file again.
const Node* Templates::Load(std::string_view path) {
    std::string key(path);
    if (auto it = Cache().find(key); it != Cache().end()) return it->second.get();
    auto file = Resources::Find(path, {".json"});
    if (!file) {
        Log::Error("Template not found: " + key);
        return nullptr;
    }
    auto bytes = Resources::ReadFile(*file);
    // A file that cannot be read is parsed as empty text, which is discarded and reported as
    // invalid JSON.
    auto j = nlohmann::json::parse(bytes ? std::string(bytes->begin(), bytes->end()) : std::string(), nullptr,
                                   false);
    if (j.is_discarded()) {
        Log::Error("Template " + key + ": not valid JSON");
        return nullptr;
    }
    try {
        auto node = Build(j, key);
        const Node* raw = node.get();
        Cache()[key] = std::move(node);
        return raw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Template ") + e.what());
        return nullptr;
    }
}

Node* Templates::Instantiate(std::string_view path, Node* parent) {
    const Node* t = Load(path);
    return t ? Node::Instantiate(*t, parent) : nullptr;
}

void Templates::ClearCache() {
    Cache().clear();
}

}  // namespace engine
