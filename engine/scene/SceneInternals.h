// Runtime-side hooks into the scene tree (end-of-frame removal). Not for game code.
#pragma once

namespace engine {

class Node;
class Component;

class SceneInternals {
public:
    static void FlushDestroyed();  // removes nodes and components destroyed this frame
    static bool HasPendingDestroy();
    static bool IsStarted(const Component& c);
    static void MarkStarted(Component& c);
    // Places every anchored node of the subtree again (its parent's size changed).
    static void Relayout(Node& n);
};

}  // namespace engine
