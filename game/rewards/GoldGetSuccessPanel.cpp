/*
 * Shows the amount its opener passed in, formatted as gold, and closes on the button; opened
 * without arguments it shows a formatted 0.
 */
#include "game/rewards/GoldGetSuccessPanel.h"

#include "game/ui/UIUtil.h"

void GoldGetSuccessPanel::BindRefs(const engine::TemplateRefs& refs) {
    SureBtn = Bind<engine::Button>(refs, "SureBtn");
    Count = Bind<engine::Label>(refs, "Count");
}

void GoldGetSuccessPanel::Init() {
    BasePanel::Init();
    Wire(SureBtn.Get(), [this] { Close(); });
    if (const Args* args = ArgsAs<Args>()) _gold = args->Gold;
}

void GoldGetSuccessPanel::Refresh() {
    if (engine::Label* count = Count.Get()) count->SetText(UIUtil::GoldFormat(_gold));
}
