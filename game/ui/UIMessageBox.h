// The scene's message box as the player's account flow sees it (set on UserManager at start-up).
#pragma once

#include "game/player/IMessageBox.h"

class UIMessageBox : public IMessageBox {
public:
    void Show(int textId, std::function<void()> callback, const std::string& extraParam) override;
};
