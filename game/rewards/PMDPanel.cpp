/*
 * Builds the winners list once, when the panel is set up: one copy of the row template for each
 * line held in the store at that moment. Winners that arrive later do not appear in a panel
 * already open.
 */
#include "game/rewards/PMDPanel.h"

#include "game/net/PMDInfo.h"
#include "game/rewards/PMDCell.h"
#include "game/rewards/PMDLines.h"
#include "game/rewards/RowList.h"
#include "game/screens/ScreenHub.h"
#include "game/ui/UIUtil.h"

void PMDPanel::BindRefs(const engine::TemplateRefs& refs) {
    PMDCell = BindNode(refs, "PMDCell");
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
}

void PMDPanel::Init() {
    // No BasePanel::Init: the list is simply there when the winners button is tapped.
    Wire(CloseBtn.Get(), [this] { Close(); });
    engine::Node* row = PMDCell.Get();
    UIUtil::SetObjectActive(row, false);
    RowList list(row, RowPitch);
    for (const PMDS2CData& line : PMDInfo::PMD2CDatas()) {
        engine::Node* copy = list.Add();
        // The member PMDCell hides the class of the same name here, hence the leading colons.
        auto* cell = copy ? copy->GetComponent<::PMDCell>() : nullptr;
        if (!cell) break;
        if (engine::Label* tip = cell->Tip.Get())
            tip->SetText(PMDLines::Text(line, MarqueeRules::Form::List));
        ScreenHub::Scoped<PMDLines>().SetHead(cell->Head.Get());
    }
    _rows = list.Count();
}
