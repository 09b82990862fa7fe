// The game's message box (a fixed scene piece above everything but the input mask): a text of
// the text table and an OK button whose press closes the box and runs the latest callback.
// It opens and closes with the panels' animation: "main" scales in with a back-out swing and
// out with a back-in one while the backdrop fades. The box is closed the moment OK is pressed;
// what scales out is a look-alike copy that takes no touch and removes itself.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <functional>
#include <string>

class MessagePanel : public engine::ComponentT<MessagePanel> {
public:
    static constexpr const char* ClosingName = "MessagePanelClosing";  // the copy that scales out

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

private:
    void PlayOpen();
    void PlayClose();
    engine::Handle<engine::Node> _closing;
    float _backdropAlpha = -1;  // the backdrop's alpha as the template has it (-1: not read yet)
};
