// One row of the task panel: a level or removal task with its description, progress and coins,
// and the claim button (or a note while the task is unfinished). A claim goes through the
// reward panel, where the coins can be doubled by a video.
#pragma once

#include "game/tables/TaskInfo.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"

#include <functional>

class ScreenPanel;

class RemoveCell : public engine::ComponentT<RemoveCell> {
public:
    engine::Handle<engine::Button> GetBtn;  // with a label child "Text"
    engine::Handle<engine::Node> TipImage, TipImage1;
    engine::Handle<engine::Label> Des, JinDu, Count;
    engine::Handle<engine::ProgressBar> ProgressBar;
    engine::Handle<engine::Node> TaskTip;  // shown instead of the button while unfinished

    // Fills the row for a task shown on `panel`; the button is wired on the first fill. After a
    // claim the row redraws and then calls `onClaimed`, both only while `panel` is open.
    void Init(ScreenPanel& panel, bool isPassLevel, const TaskInfo& info,
              std::function<void()> onClaimed = nullptr);
    // The claim button.
    void Get();

    bool IsPassLevel() const { return _isPassLevel; }
    const TaskInfo& Info() const { return _info; }

    void BindRefs(const engine::TemplateRefs& refs) override;

private:
    void Fill();
    bool IsClaimed() const;

    engine::Handle<ScreenPanel> _panel;
    std::function<void()> _onClaimed;
    bool _isPassLevel = false;
    TaskInfo _info;
    bool _isWired = false;
};
