// The blocking message box of the UI: shows a text of the text table and runs `callback` when the
// player presses OK. `extraParam` tags the calling site ("#1" ...) and is not shown.
#pragma once

#include <functional>
#include <string>

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual void Show(int textId, std::function<void()> callback, const std::string& extraParam) = 0;
};
