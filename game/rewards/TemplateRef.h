// Reference fields of the rewards' row and ticker components, bound like a panel's: the
// component (or node) mapped to `field`, empty when the template maps nothing there.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRefs.h"

namespace TemplateRef {

template <class T> engine::Handle<T> Get(const engine::TemplateRefs& refs, const char* field) {
    return refs.Has(field) ? engine::Handle<T>(refs.Get<T>(field)) : engine::Handle<T>();
}
inline engine::Handle<engine::Node> Node(const engine::TemplateRefs& refs, const char* field) {
    return refs.Has(field) ? engine::Handle<engine::Node>(refs.GetNode(field))
                           : engine::Handle<engine::Node>();
}

}  // namespace TemplateRef
