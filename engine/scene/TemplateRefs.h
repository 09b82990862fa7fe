// Binds a component's reference fields to nodes of its template by child path, after every
// instantiation: the panel's BindRefs asks refs.Get<Button>("RemoveBtn") and receives the
// Button on the node its template mapped "RemoveBtn" to ("Bottom/RemoveBtn").
#pragma once

#include "engine/scene/Node.h"

#include <string_view>
#include <type_traits>

namespace engine {

class TemplateRefs {
public:
    explicit TemplateRefs(const Component& owner) : _owner(owner) {}

    // The node mapped to `field`, or nullptr (with one error line) when the field is unmapped
    // or its path leads nowhere.
    Node* GetNode(std::string_view field) const;
    template <class T> T* Get(std::string_view field) const {
        Node* n = GetNode(field);
        if (!n) return nullptr;
        T* t = n->GetComponent<T>();
        if (!t) ReportMissingComponent(field, n);
        return t;
    }
    bool Has(std::string_view field) const;
    // An optional reference: as Get (T = Node: as GetNode), but nullptr without a word when the
    // template maps nothing to `field`. A mapped field whose path leads nowhere is still reported.
    template <class T> T* Find(std::string_view field) const {
        if (!Has(field)) return nullptr;
        if constexpr (std::is_same_v<T, Node>)
            return GetNode(field);
        else
            return Get<T>(field);
    }

    // Calls BindRefs on every component of the subtree.
    static void BindAll(Node& root);

private:
    void ReportMissingComponent(std::string_view field, Node* n) const;
    const Component& _owner;
};

}  // namespace engine
