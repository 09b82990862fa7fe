// The tasks: level tasks and removal tasks on two tabs, each a scrolling list of task rows,
// with red dots on the tabs where something can be claimed.
#pragma once

#include "game/rewards/RemoveCell.h"
#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

#include <vector>

class TaskPanel : public engine::ComponentT<TaskPanel, ScreenPanel> {
public:
    static constexpr float RowGap = 16;  // between two rows of a list, design pixels

    engine::Handle<engine::Button> CloseBtn, PassLevelBtn, RemoveBtn;
    engine::Handle<engine::ScrollView> PassLevelScrollView, RemoveScrollView;
    engine::Handle<::RemoveCell> PassLevelCell, RemoveCell;  // the row templates
    engine::Handle<engine::Node> LevelTaskRedPoint, RemoveTaskRedPoint;
    bool IsPassLevel = true;  // the level tab is shown

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void ShowTab(bool isPassLevel);
    void RefreshRedPoint();

private:
    void FillList(bool isPassLevel);

    std::vector<engine::Handle<::RemoveCell>> _passLevelCells, _removeCells;
};
