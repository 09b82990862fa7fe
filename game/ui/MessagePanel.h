// The game's message box (a fixed scene piece above everything but the input mask): a text of
// the text table and an OK button whose press closes the box and runs the latest callback.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <functional>
#include <string>

class MessagePanel : public engine::ComponentT<MessagePanel> {
public:
    engine::Handle<engine::Label> Tip;  // the message
    engine::Handle<engine::Button> Ok;
    std::function<void()> OkCallbackAction;  // replaced by every Show

    // Start-up: wires Ok (press animation, "Click_Button") to OkCallback.
    void Init();
    // Shows text row `id`; `extraParam` tags the calling site for the log and is not shown.
    void Show(int id, std::function<void()> callback, const std::string& extraParam = "");
    // Closes the box, then runs the stored callback (which stays stored).
    void OkCallback();

    void BindRefs(const engine::TemplateRefs& refs) override;
};
