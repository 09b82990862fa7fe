// What the panels and the UI helpers ask of the scene's panel manager, so that they need not
// know it: closing a panel by its name, the input mask and the layer drawn over everything.
// UIManager is the one that answers.
//
//   if (PanelHost* ui = PanelHost::Current()) ui->HidePanel(PanelName);
#pragma once

#include <string>

namespace engine {
class Node;
}

class PanelHost {
public:
    // Hide, destroy, unregister panel `panelName` at once (no animation).
    virtual void HidePanel(const std::string& panelName) = 0;
    // One hold on the input mask, released after hideTime seconds when that is above 0, else by
    // a later release; the mask's tip shows tipStr.
    virtual void SetMask(bool isTrue, float hideTime, const std::string& tipStr) = 0;
    // Where pop tips and flying icons are drawn, above the panels; nullptr when the scene has none.
    virtual engine::Node* TopLayer() const = 0;

    // The scene's panel manager, or nullptr when the scene has none (defined with UIManager).
    static PanelHost* Current();

protected:
    ~PanelHost() = default;
};
