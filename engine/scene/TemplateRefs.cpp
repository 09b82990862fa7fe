/*
 * Turns the reference names a component asks for into nodes by matching them in the owner's
 * RefPaths and searching the path from the owner's own node. BindAll walks a subtree and gives
 * each component a temporary TemplateRefs over itself, so its BindRefs can pull what it needs.
 */
#include "engine/scene/TemplateRefs.h"

#include "engine/log/Log.h"

namespace engine {

bool TemplateRefs::Has(std::string_view field) const {
    for (auto& [name, path] : _owner.RefPaths)
        if (name == field) return true;
    return false;
}

Node* TemplateRefs::GetNode(std::string_view field) const {
    Node* self = _owner.GetNode();
    for (auto& [name, path] : _owner.RefPaths) {
        if (name != field) continue;
        Node* n = self ? self->Find(path) : nullptr;
        if (!n)
            Log::Error("Template refs: " + (self ? self->Name() : std::string("?")) + "." +
                       std::string(field) + " -> \"" + path + "\" not found");
        return n;
    }
    Log::Error("Template refs: " + (self ? self->Name() : std::string("?")) + " has no reference field " +
               std::string(field));
    return nullptr;
}

void TemplateRefs::ReportMissingComponent(std::string_view field, Node* n) const {
    Log::Error("Template refs: " + std::string(field) + " -> " + n->Name() + " lacks the expected component");
}

void TemplateRefs::BindAll(Node& root) {
    root.Visit([](Node& n) {
        // Indexing and re-reading the size keeps the loop valid if BindRefs adds a component.
        for (std::size_t i = 0; i < n.Components().size(); ++i) {
            Component& c = *n.Components()[i];
            TemplateRefs refs(c);
            c.BindRefs(refs);
        }
    });
}

}  // namespace engine
