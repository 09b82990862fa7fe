#include "platform/desktop/Automation.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopOptions.h"

#include "engine/ui/TextInput.h"
#include "game/ui/UIManager.h"

namespace platform {
namespace {
// Keyboard input and the panels' part of the automation state.
void WireDesktopUi() {
    TextSink = [](const std::string& text) { engine::TextInput::TypeIntoFocused(text); };
    KeySink = [](SDL_Keycode key) { engine::TextInput::KeyIntoFocused(key); };
    Automation::StateParts()["panels"] = []() -> nlohmann::json {
        UIManager* ui = UIManager::Instance();
        return ui ? ui->State() : nlohmann::json(nullptr);
    };
}
}  // namespace

DesktopHostSetup SetUpDesktopHost(const DesktopOptions& options) {
    WireDesktopUi();
    return DesktopHost::Install(options);
}

}  // namespace platform
