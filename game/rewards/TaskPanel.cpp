/*
 * Fills the task lists from the task table and keeps the tabs and their red dots in step with the
 * player's data. Refresh fills only the list of the current tab; ShowTab switches the tab and
 * refreshes, so the other list is built when it is first shown. Rows are kept between refreshes
 * and given their task again each time, and a claim on one calls back into RefreshRedPoint.
 */
#include "game/rewards/TaskPanel.h"

#include "game/rewards/logic/TaskRules.h"
#include "game/tables/TableManager.h"
#include "game/tables/TaskTable.h"
#include "game/ui/ResourceManager.h"
#include "game/ui/UIUtil.h"

#include "engine/ui/Image.h"

void TaskPanel::BindRefs(const engine::TemplateRefs& refs) {
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    PassLevelBtn = Bind<engine::Button>(refs, "PassLevelBtn");
    RemoveBtn = Bind<engine::Button>(refs, "RemoveBtn");
    PassLevelScrollView = Bind<engine::ScrollView>(refs, "PassLevelScrollView");
    RemoveScrollView = Bind<engine::ScrollView>(refs, "RemoveScrollView");
    // The leading :: is needed because the field RemoveCell hides the class of the same name
    // inside this panel.
    PassLevelCell = Bind<::RemoveCell>(refs, "PassLevelCell");
    RemoveCell = Bind<::RemoveCell>(refs, "RemoveCell");
    LevelTaskRedPoint = BindNode(refs, "LevelTaskRedPoint");
    RemoveTaskRedPoint = BindNode(refs, "RemoveTaskRedPoint");
}

void TaskPanel::Init() {
    BasePanel::Init();
    // The row templates are copied, never shown themselves.
    UIUtil::SetObjectActive(NodeOf(RemoveCell.Get()), false);
    UIUtil::SetObjectActive(NodeOf(PassLevelCell.Get()), false);
    Wire(CloseBtn.Get(), [this] { Close(); });
    Wire(
        PassLevelBtn.Get(), [this] { ShowTab(true); }, false);
    Wire(
        RemoveBtn.Get(), [this] { ShowTab(false); }, false);
}

void TaskPanel::Refresh() {
    UIUtil::SetObjectActive(NodeOf(PassLevelScrollView.Get()), IsPassLevel);
    UIUtil::SetObjectActive(NodeOf(RemoveScrollView.Get()), !IsPassLevel);
    FillList(IsPassLevel);
    // The tab keeps its present picture when the sprite is not found.
    auto picture = [](engine::Button* tab, bool isActive) {
        auto* image = tab ? tab->GetNode()->GetComponent<engine::Image>() : nullptr;
        if (!image) return;
        if (auto sprite = ResourceManager::Instance().GetSprite(TaskRules::TabPicture(isActive)))
            image->SetSprite(sprite);
    };
    picture(PassLevelBtn.Get(), IsPassLevel);
    picture(RemoveBtn.Get(), !IsPassLevel);
    RefreshRedPoint();
}

void TaskPanel::FillList(bool isPassLevel) {
    const auto& table = TableManager::Instance().TaskTable;
    engine::ScrollView* list = (isPassLevel ? PassLevelScrollView : RemoveScrollView).Get();
    ::RemoveCell* prototype = (isPassLevel ? PassLevelCell : RemoveCell).Get();
    engine::Node* content = list ? list->Content.Get() : nullptr;
    // Without the table, the content node or the row template, the list stays as it is.
    if (!table || !content || !prototype) return;
    const std::vector<TaskInfo>& tasks = isPassLevel ? table->LevelTaskInfos : table->RemoveTaskInfos;
    auto& rows = isPassLevel ? _passLevelCells : _removeCells;
    // Taken from the template's height, so a taller row in the template spaces the list by itself.
    // A row 100 high gives a step of 116.
    const float step = prototype->GetNode()->Size().Y + RowGap;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        // A row is made only where none exists yet or where its handle has gone empty; otherwise
        // the old one is reused.
        if (i >= rows.size() || !rows[i]) {
            engine::Node* copy = engine::Node::Instantiate(*prototype->GetNode(), content);
            ::RemoveCell* row = copy ? copy->GetComponent<::RemoveCell>() : nullptr;
            if (!row) return;
            copy->SetName(prototype->GetNode()->Name() + "_" + std::to_string(i));  // "PassLevelCell_0"
            // A lost row is replaced in its own place. Otherwise i equals the size of the list, so
            // appending keeps row i at index i, which the lines below rely on.
            if (i < rows.size())
                rows[i] = engine::Handle<::RemoveCell>(row);
            else
                rows.emplace_back(row);
        }
        engine::Node* n = rows[i]->GetNode();
        // Half a gap stays above the first row: with a step of 116 the rows go to -8, -124 and
        // -240.
        n->SetAnchoredPosition({0, -RowGap / 2 - step * static_cast<float>(i)});
        // The copy comes from a template that Init has hidden, so it has to be switched on.
        n->SetActive(true);
        // A claim on the row redraws the row, then the tab dots (the main screen's dot follows the
        // tasks-changed signal).
        rows[i]->Init(*this, isPassLevel, tasks[i], [self = engine::Handle<TaskPanel>(this)] {
            if (self) self->RefreshRedPoint();
        });
    }
    // One step for each task: three tasks at 116 make the content 348 high. Clamp comes after
    // this, as the scroll limits depend on the new height.
    content->SetSize({content->Size().X, step * static_cast<float>(tasks.size())});
    list->Clamp();
}

void TaskPanel::ShowTab(bool isPassLevel) {
    IsPassLevel = isPassLevel;
    Refresh();
    // Done after Refresh, once the list has its final height. Stopping the movement first keeps a
    // leftover swipe from carrying the list away from the top.
    if (engine::ScrollView* list = (isPassLevel ? PassLevelScrollView : RemoveScrollView).Get()) {
        list->StopMovement();
        list->SetContentPosition({0, 0});
    }
}

// Both dots are worked out from the player's data and not from the rows, so the dot of a tab whose
// list has not been built yet is right as well.
void TaskPanel::RefreshRedPoint() {
    const UserData& user = Ctx().User();
    UIUtil::SetObjectActive(LevelTaskRedPoint.Get(),
                            TaskTable::LevelTaskIsCanGet(user.Level, user.GetLevelTaskIds));
    UIUtil::SetObjectActive(RemoveTaskRedPoint.Get(),
                            TaskTable::RemoveTaskIsCanGet(user.TotalRemoveTimes, user.GetRemoveTaskIds));
}
