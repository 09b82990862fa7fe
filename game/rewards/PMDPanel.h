// The winners list: every winner line held, newest last, under the main screen's top bar. It
// opens without the pop-in (the main screen's winners button toggles it at once) and its own
// close button shrinks it away like every other panel.
#pragma once

#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"

class PMDPanel : public engine::ComponentT<PMDPanel, ScreenPanel> {
public:
    engine::Handle<engine::Node> PMDCell;  // the row template (hidden), in the list that scrolls
    engine::Handle<engine::Button> CloseBtn;

    static constexpr float RowPitch = 118;  // design pixels from row to row

    void Init() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    int RowCount() const { return _rows; }

private:
    int _rows = 0;
};
