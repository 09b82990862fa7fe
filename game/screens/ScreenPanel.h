// The base of the game's panels: a panel binds its template, wires its buttons in Init and draws
// in Refresh; what it decides lives in plain rules beside it (game/screens/logic). Everything
// here keeps a closed panel closed: wired actions, delays and answers that arrive after the
// panel is gone do nothing to it.
//
//   struct Args { int DaoJuType = 0; };                 // what an opener hands over
//   UIManager::Instance()->ShowPanel<DaoJuGetPanel>(DaoJuGetPanel::Args{2});
//   if (auto* args = ArgsAs<Args>()) ...                // in Init, once
#pragma once

#include "game/screens/ScreenContext.h"
#include "game/screens/ScreenHub.h"
#include "game/ui/BasePanel.h"

#include "engine/log/Log.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateRefs.h"

#include <any>
#include <functional>
#include <string>
#include <typeinfo>

namespace engine {
class Button;
}

class ScreenPanel : public BasePanel {
public:
    // The context of the scene's screen hub (the game's own parts when there is no hub).
    ScreenContext& Ctx();
    // The scene's screen hub, or nullptr.
    ScreenHub* Hub();

protected:
    // What the opener handed over, as the panel's declared argument type; nullptr with one
    // error line when something of another type was handed over, nullptr quietly when nothing.
    template <class A> const A* ArgsAs() {
        if (!Obj.has_value()) return nullptr;
        if (const A* a = std::any_cast<A>(&Obj)) return a;
        engine::Log::Error(PanelName + ": opened with " + Obj.type().name() + " instead of its arguments " +
                           typeid(A).name() + "; opened without them");
        Obj.reset();
        return nullptr;
    }
    // A button wired as every button of the game (input guard, click sound, press animation).
    void Wire(engine::Button* button, std::function<void()> action, bool isPlayAnimation = true,
              const std::string& audio = "Click_Button");
    // `action` made safe to run at any later time: it runs only while this panel is open.
    std::function<void()> WhileOpen(std::function<void()> action);
    template <class T> std::function<void(T)> WhileOpen(std::function<void(T)> action) {
        engine::Handle<engine::Component> self(this);
        return [self, action = std::move(action)](T value) {
            if (self && action) action(value);
        };
    }
    // `action` after `seconds` of game time if the panel is still open then.
    void Delay(float seconds, std::function<void()> action);

    // Template references: the component on the node mapped to `field` (empty when unmapped).
    template <class T>
    static engine::Handle<T> Bind(const engine::TemplateRefs& refs, const std::string& field) {
        return refs.Find<T>(field);
    }
    static engine::Handle<engine::Node> BindNode(const engine::TemplateRefs& refs, const std::string& field) {
        return refs.Find<engine::Node>(field);
    }
    // The parent of a component's node (the groups the game's documents name by their child).
    static engine::Node* ParentOf(const engine::Component* c) {
        return c && c->GetNode() ? c->GetNode()->Parent() : nullptr;
    }
    static engine::Node* NodeOf(const engine::Component* c) { return c ? c->GetNode() : nullptr; }
    // Panels by class name, through the panel manager (nothing when there is none).
    static BasePanel* ShowPanel(const std::string& name, std::any obj = {});
    static void HidePanel(const std::string& name);
    static void PopTip(int textId);
};
