/*
 * Runs the play screen: it draws the balances and tools from the player's record and turns button
 * taps into panels or board actions. Init wires the buttons, subscribes to balance, tool and task
 * changes, lends named places to the hub and builds the counter rolls; after that the signals
 * drive most redraws. A tool tap goes through UseTool, which asks the rules, starts the action in
 * the context, and only then charges the player and saves. Delayed work holds handles instead of
 * raw pointers, since its nodes may be gone when it runs.
 */
#include "game/screens/MainPanel.h"

#include "game/net/PMDInfo.h"
#include "game/player/UserManager.h"
#include "game/screens/Curtain.h"
#include "game/screens/DaoJuGetPanel.h"
#include "game/screens/FloatingLuckyBox.h"
#include "game/screens/Ticker.h"
#include "game/screens/logic/LevelFlowRules.h"
#include "game/screens/logic/MainScreenRules.h"
#include "game/tables/TaskTable.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"

#include "engine/scene/TemplateRefs.h"
#include "engine/text/NumberText.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/GraphicTweens.h"

namespace {
namespace Rules = MainScreenRules;

// Narrows to float before formatting, so the text carries float precision, about seven significant
// digits.
std::string PlainNumber(double value) {
    return engine::NumberText(static_cast<float>(value));
}

}  // namespace

void MainPanel::BindRefs(const engine::TemplateRefs& refs) {
    RemoveBtn = Bind<engine::Button>(refs, "RemoveBtn");
    UndoBtn = Bind<engine::Button>(refs, "UndoBtn");
    RefreshBtn = Bind<engine::Button>(refs, "RefreshBtn");
    GoldGetBtn = Bind<engine::Button>(refs, "GoldGetBtn");
    CoinGetBtn = Bind<engine::Button>(refs, "CoinGetBtn");
    RankingBtn = Bind<engine::Button>(refs, "RankingBtn");
    InfoBtn = Bind<engine::Button>(refs, "InfoBtn");
    TaskBtn = Bind<engine::Button>(refs, "TaskBtn");
    ReplayBtn = Bind<engine::Button>(refs, "ReplayBtn");
    SettingBtn = Bind<engine::Button>(refs, "SettingBtn");
    LuckyBoxBtn = Bind<engine::Button>(refs, "LuckyBoxBtn");
    PMDBtn = Bind<engine::Button>(refs, "PMDBtn");
    GoldImage = Bind<engine::Image>(refs, "GoldImage");
    CoinImage = Bind<engine::Image>(refs, "CoinImage");
    PMDObj = BindNode(refs, "PMDObj");
    PMDPro = BindNode(refs, "PMDPro");
    GoldText = Bind<engine::Label>(refs, "GoldText");
    CoinText = Bind<engine::Label>(refs, "CoinText");
    GoldGetTip = Bind<engine::Label>(refs, "GoldGetTip");
    ChuangLian = BindNode(refs, "ChuangLian");
    // Cleared first so that binding again does not double the list. Reading stops at the first
    // missing number: with 0, 1 and 3 present, only 0 and 1 are taken.
    TaskRedPoints.clear();
    for (int i = 0; refs.Has("TaskRedPoints." + std::to_string(i)); ++i)
        TaskRedPoints.push_back(BindNode(refs, ("TaskRedPoints." + std::to_string(i)).c_str()));
    InfoRedPoints = BindNode(refs, "InfoRedPoints");
    CoinGetPoints = Bind<engine::Label>(refs, "CoinGetPoints");
}

void MainPanel::Init() {
    // No scale-in: the play screen is simply there.
    auto& ctx = Ctx();
    if (Rules::IsTallScreen(engine::FrameLoop::Instance().ScreenAspect())) {
        for (auto* button : {RankingBtn.Get(), InfoBtn.Get(), TaskBtn.Get(), ReplayBtn.Get()})
            if (button) {
                engine::Node* n = button->GetNode();
                n->SetAnchoredPosition({n->AnchoredPosition().X, Rules::TallSideButtonsY});
            }
        if (engine::Node* ticker = PMDPro.Get()) ticker->SetLocalScale(1.f);
    }
    Wire(RemoveBtn.Get(), [this] { Remove(); });
    Wire(UndoBtn.Get(), [this] { Undo(); });
    Wire(RefreshBtn.Get(), [this] { RefreshCell(); });
    Wire(GoldGetBtn.Get(), [this] { GoldGet(); });
    Wire(CoinGetBtn.Get(), [this] { CoinGet(); });
    Wire(RankingBtn.Get(), [this] { Ranking(); });
    Wire(InfoBtn.Get(), [this] { Info(); });
    Wire(TaskBtn.Get(), [this] { Task(); });
    Wire(ReplayBtn.Get(), [this] { Replay(); });
    Wire(SettingBtn.Get(), [this] { Setting(); });
    Wire(LuckyBoxBtn.Get(), [this] { LuckyBox(); });
    // The winners toggle is a plain button of the template: no guard, sound or press animation.
    if (engine::Button* b = PMDBtn.Get()) b->AddListener(WhileOpen([this] { PMD(); }));

    // Both start hidden: the hint waits for a gold gain, the ticker for the winners' data to
    // arrive.
    UIUtil::SetObjectActive(ParentOf(GoldGetTip.Get()), false);
    UIUtil::SetObjectActive(PMDPro.Get(), false);
    ctx.Winners(WhileOpen<std::shared_ptr<PMDS2C>>([this](std::shared_ptr<PMDS2C>) {
        // The answer may come much later, so the ticker is looked up inside the callback and a
        // missing one is skipped.
        engine::Node* ticker = PMDPro.Get();
        if (!ticker) return;
        ticker->SetActive(true);
        if (auto* t = ticker->GetComponent<Ticker>()) t->Init(true);
    }));

    // The balances redraw themselves whenever they change, for as long as this screen lives.
    auto& users = UserManager::Instance();
    // The first argument asks for the gain effect as well as the redraw, the second is the amount
    // gained.
    users.CoinChanged.Connect(*this, [this](bool tip, int add) { RefreshCoin(tip, add); });
    users.GoldChanged.Connect(*this, [this](bool tip, float add) { RefreshGold(tip, add); });
    if (ScreenHub* hub = Hub()) {
        hub->ToolsChanged.Connect(*this, [this] { SetDaoJuState(); });
        hub->TasksChanged.Connect(*this, [this] { RefreshTaskRedPoint(); });
        // Places other screens point or fly to.
        auto lend = [&](const char* name, engine::Component* c, const char* child = nullptr) {
            // A missing button or child is skipped, so no anchor is set under that name.
            engine::Node* n = c ? c->GetNode() : nullptr;
            if (n && child) n = n->Find(child);
            if (n) hub->SetAnchor(*this, name, n);
        };
        lend("RemoveBtn/Image", RemoveBtn.Get(), "Image");
        lend("UndoBtn/Image", UndoBtn.Get(), "Image");
        lend("RefreshBtn/Image", RefreshBtn.Get(), "Image");
        // GuidePanel looks up "UndoBtn" and "GoldGetBtn" by these exact names to aim its pointer
        // and window, so a new name has to be changed there too.
        lend("UndoBtn", UndoBtn.Get());
        lend("GoldGetBtn", GoldGetBtn.Get());
        lend("GoldImage", GoldImage.Get());
        lend("CoinImage", CoinImage.Get());
        if (PMDObj) hub->SetAnchor(*this, "PMDObj", PMDObj.Get());
    }
    // (after the places are lent: a guide resumed at start-up points at the tools at once)
    if (ctx.IsGuiding()) Show("GuidePanel");

    // The rolls have to exist before the first RefreshGold and RefreshCoin below, which draw the
    // balances through them.
    _goldRoll = CounterRoll::On(GoldText.Get(), true,
                                [](double gold) { return UIUtil::GoldFormat(PlainNumber(gold)); });
    _coinRoll = CounterRoll::On(CoinText.Get(), false,
                                [](double coin) { return std::to_string(std::llround(coin)); });
    // First draw of the balances: false leaves out the pulse, the floater and the hint.
    RefreshGold(false, 0);
    RefreshCoin(false, 0);
    UIUtil::SetObjectActive(InfoRedPoints.Get(), ctx.User().InfoRedPointIsShow);
    // With gold hidden, the whole gold group goes, along with the info and ranking buttons, and
    // the coin group moves to local X 0.
    if (ctx.IsHideGold()) {
        UIUtil::SetObjectActive(ParentOf(GoldGetBtn.Get()), false);
        UIUtil::SetObjectActive(InfoBtn ? InfoBtn->GetNode() : nullptr, false);
        UIUtil::SetObjectActive(RankingBtn ? RankingBtn->GetNode() : nullptr, false);
        if (engine::Node* coinGroup = ParentOf(CoinGetBtn.Get())) coinGroup->SetLocalX(0);
    }
}

// Brings the screen in line with the player's record and sends the lucky box back to waiting. On a
// lost level IsRevive decides, through AfterLoss, between the failed panel and the offer to
// revive.
void MainPanel::Refresh() {
    ResetLuckBox(0);
    SetDaoJuState();
    RefreshTaskRedPoint();
    auto& ctx = Ctx();
    if (ctx.IsLevelLost())
        Show(LevelFlowRules::AfterLoss(ctx.User().IsRevive) == LevelFlowRules::LostPanel::Fail
                 ? "PassLevelFailPanel"
                 : "RevivePanel");
}

void MainPanel::Update(float dt) {
    // The winners list closed by its own button: the arrow turns back.
    if (_isOpenPMD) {
        UIManager* ui = UIManager::Instance();
        if (ui && !ui->IsOpen("PMDPanel")) SetWinnersListOpen(false);
    }
    // Zero or less means that no hint is running. This return has to stay below the winners check,
    // which must run whether or not a hint is showing.
    if (_goldGetTipRemainTime <= 0) return;
    _goldGetTipRemainTime -= dt;
    // The hint is hidden once, on the frame that crosses zero: 0.01 left and a dt of 0.016 give
    // -0.006, and the next frame leaves at the check above.
    if (_goldGetTipRemainTime <= 0) UIUtil::SetObjectActive(ParentOf(GoldGetTip.Get()), false);
}

// ------------------------------------------------------------------ balances

void MainPanel::RefreshGold(bool isShowTip, double addGold) {
    // A gain counts up as the bills flying to the counter land.
    if (CounterRoll* roll = _goldRoll.Get()) roll->Show(Ctx().User().Gold, isShowTip && addGold > 0);
    // A plain redraw ends here; only a change announced with a tip can bring up the withdrawal
    // hint and the pulse.
    if (!isShowTip) return;
    RefreshGoldGetTip();
    // (appended: g++ 12 at -O2 warns falsely, -Wrestrict, about "literal" + a temporary string)
    Pulse(ParentOf(GoldImage.Get()), GoldImage.Get(), GoldText.Get(),
          std::string("+").append(UIUtil::GoldFormat(PlainNumber(addGold))));
}

// The balance counts up only for an announced gain above zero. A spend or a plain redraw passes
// false to the roll.
void MainPanel::RefreshCoin(bool isShowTip, double addCoin) {
    if (CounterRoll* roll = _coinRoll.Get()) roll->Show(Ctx().User().Coin, isShowTip && addCoin > 0);
    if (!isShowTip) return;
    Pulse(ParentOf(CoinImage.Get()), CoinImage.Get(), CoinText.Get(), Rules::CoinGainText(addCoin));
}

// Swells the counter and, after the same delay, lets a copy of its icon and the gain text rise
// from it. Without a group there is nothing to scale or to hang the copies on, so it does nothing.
void MainPanel::Pulse(engine::Node* group, engine::Image* icon, engine::Label* text, std::string gain) {
    if (!group) return;
    // The tween's end and the delayed call run after this method has returned, so they check
    // handles rather than trust the pointers passed in.
    engine::Handle<engine::Node> groupHandle(group);
    engine::Handle<engine::Image> iconHandle(icon);
    engine::Handle<engine::Label> textHandle(text);
    engine::Tweens::Scale(group, Rules::PulseScale, Rules::PulseStepSeconds)
        .SetDelay(Rules::PulseDelay)
        .SetEase(engine::Ease::OutSine)
        .SetLoops(Rules::PulseLoops, engine::LoopType::Yoyo)
        .OnComplete([groupHandle] {
            // Sets the scale to exactly 1, so neither the number of loops nor an overlapping pulse
            // can leave the counter enlarged.
            if (groupHandle) groupHandle->SetLocalScale(1.f);
        });
    // The floater: copies of the icon and the label rise and fade, from when the pulse starts.
    Delay(Rules::PulseDelay, [groupHandle, iconHandle, textHandle, gain] {
        if (!groupHandle || !iconHandle || !textHandle) return;
        engine::Node* parent = groupHandle.Get();
        // The copies are children of the counter, so they move and scale with it. They are made
        // when the delay ends, and the label copy's text is then replaced by the gain.
        engine::Node* iconCopy = engine::Node::Instantiate(*iconHandle->GetNode(), parent);
        engine::Node* textCopy = engine::Node::Instantiate(*textHandle->GetNode(), parent);
        if (!iconCopy || !textCopy) return;
        // From the counter's upper edge up, drawn over it: the balance stays readable under it.
        const engine::Rect counter = parent->LocalRect();
        // The rect's Y is its lower edge: a counter with Y -40 and H 80 starts the floater at 40.
        const float startY = counter.Y + counter.H;
        const engine::Vec3 at = iconCopy->LocalPosition();
        iconCopy->SetLocalScale(Rules::FloaterIconScale);
        iconCopy->SetLocalPosition({at.X + Rules::FloaterOffsetX, startY, at.Z});
        auto* label = textCopy->GetComponent<engine::Label>();
        if (label) {
            label->SetText(gain);
            label->Alignment = engine::TextAlign::Left;
        }
        // Size does not include the node's scale, so it is multiplied in: an icon 60 wide at a
        // scale of 0.5 has a drawn half width of 15.
        const float iconHalf = iconCopy->Size().X * Rules::FloaterIconScale / 2;
        // Places the text by its centre, one gap to the right of the icon. With an icon centre at
        // 10, a half width of 15, a gap of 5 and a text 100 wide, the centre is 80 and the left
        // edge 30.
        textCopy->SetLocalPosition(
            {at.X + Rules::FloaterOffsetX + iconHalf + Rules::FloaterTextGap + textCopy->Size().X / 2, startY,
             textCopy->LocalPosition().Z});
        engine::Tweens::LocalMoveY(iconCopy, Rules::FloaterRise, Rules::FloaterSeconds)
            .SetEase(engine::Ease::Linear);
        engine::Tweens::LocalMoveY(textCopy, Rules::FloaterRise, Rules::FloaterSeconds)
            .SetEase(engine::Ease::Linear);
        // The end of the icon's fade destroys both copies. The label fades over the same time, so
        // it has vanished by then too.
        engine::Handle<engine::Node> iconGone(iconCopy), textGone(textCopy);
        if (auto* image = iconCopy->GetComponent<engine::Image>())
            engine::GraphicTweens::ToColor(image, {1, 1, 1, 0}, Rules::FloaterSeconds)
                .SetEase(engine::Ease::InCubic)
                .OnComplete([iconGone, textGone] {
                    if (iconGone) iconGone->Destroy();
                    if (textGone) textGone->Destroy();
                });
        if (label)
            engine::GraphicTweens::ToColor(label, {1, 1, 1, 0}, Rules::FloaterSeconds)
                .SetEase(engine::Ease::InCubic);
    });
}

void MainPanel::RefreshGoldGetTip() {
    // The level decides whether the hint may appear at all. Another gain while it is showing sets
    // the full time again instead of adding to it.
    if (!Rules::ShowsGoldTip(Ctx().User().Level)) return;
    UIUtil::SetObjectActive(ParentOf(GoldGetTip.Get()), true);
    _goldGetTipRemainTime = Rules::GoldTipSeconds;
}

// ------------------------------------------------------------------ tools

void MainPanel::SetDaoJuState() {
    const UserData& user = Ctx().User();
    // Pairs each button with its own count, so one loop dresses all three. A button that is not
    // bound is skipped.
    const std::pair<engine::Button*, int> tools[] = {{RemoveBtn.Get(), user.RemoveCount},
                                                     {UndoBtn.Get(), user.UndoCount},
                                                     {RefreshBtn.Get(), user.RefreshCount}};
    for (auto [button, count] : tools) {
        if (!button) continue;
        const Rules::ToolButton look = Rules::ToolButtonFor(count);
        engine::Node* n = button->GetNode();
        UIUtil::SetObjectActive(n->Find("Add"), look.ShowAdd);
        UIUtil::SetObjectActive(n->Find("Count"), look.ShowCount);
        // The number sits one level below "Count", so it is found by path; its text comes from the
        // rules, not straight from the count.
        if (engine::Node* value = n->Find("Count/Value"))
            if (auto* label = value->GetComponent<engine::Label>()) label->SetText(look.Count);
    }
}

void MainPanel::Remove() {
    UseTool(0);
}
void MainPanel::Undo() {
    UseTool(1);
}
void MainPanel::RefreshCell() {
    UseTool(2);
}

// The one path for the three tools: kind 0 removes, 1 undoes, 2 shuffles. The count and the used
// flag change only after the action has started, so a refused tap costs nothing.
void MainPanel::UseTool(int kind) {
    auto& ctx = Ctx();
    UserData& user = ctx.User();
    // These are references into the player's record, so the changes at the end of the method are
    // what Save stores.
    bool& used = kind == 0 ? user.IsRemove : kind == 1 ? user.IsUndo : user.IsRefresh;
    int& count = kind == 0 ? user.RemoveCount : kind == 1 ? user.UndoCount : user.RefreshCount;
    UIManager* ui = UIManager::Instance();
    switch (Rules::OnToolTap(used, count)) {
    case Rules::ToolTap::AlreadyUsed:
        if (ui) ui->ShowPopTip(Rules::ToolAlreadyUsedTip);
        return;
    case Rules::ToolTap::GetMore:
        // The kind goes along as the panel's argument, so the numbering 0, 1, 2 has to stay the
        // same on both sides.
        if (ui) ui->ShowPanel("DaoJuGetPanel", std::any(DaoJuGetPanel::Args{kind}));
        return;
    case Rules::ToolTap::Use:
        break;
    }
    bool started = false;
    if (kind == 2) {
        // The shuffle holds all input until the curtain has opened again.
        if (ui) ui->SetMask(true, -1);
        // Captures nothing and looks the manager up again, so lifting the mask does not depend on
        // this panel still being there.
        started = ctx.Shuffle([] {
            if (UIManager* mask = UIManager::Instance()) mask->SetMask(false);
        });
        // A shuffle that did not start has its mask lifted here, or input would stay held.
        if (!started) {
            if (ui) {
                ui->SetMask(false);
                ui->ShowPopTip(Rules::NothingToShuffleTip);
            }
            return;
        }
    } else {
        started = kind == 0 ? ctx.RemoveToTable() : ctx.UndoLast();
        if (!started) return;  // the board has said why
    }
    // A player with 3 left now has 2, and the flag marks the tool as used. The buttons are redrawn
    // from these values, so both are set before SetDaoJuState.
    --count;
    used = true;
    SetDaoJuState();
    ctx.PlaySound(kind == 2 ? "Props_02" : "Props_01");
    ctx.Save();
}

// ------------------------------------------------------------------ curtain and lucky box

void MainPanel::ChuangLianTween(bool isToCenter, std::function<void()> callback) {
    // Without a curtain the callback is still passed on, with no delay, so the work waiting for
    // the curtain is not lost.
    if (Curtain* curtain = Curtain::On(ChuangLian.Get(), Ctx()))
        curtain->Tween(isToCenter, std::move(callback));
    else if (callback)
        Ctx().After(0, std::move(callback));
}

void MainPanel::ResetLuckBox(float delayTime) {
    // The box is fetched through On for each call, and a null answer skips the reset.
    if (FloatingLuckyBox* box = FloatingLuckyBox::On(NodeOf(LuckyBoxBtn.Get()), Ctx())) box->Reset(delayTime);
}

void MainPanel::SetLuckyBox() {
    if (FloatingLuckyBox* box = FloatingLuckyBox::On(NodeOf(LuckyBoxBtn.Get()), Ctx())) box->Cross();
}

void MainPanel::LuckyBox() {
    Show("LuckyBoxPanel");
    // Opening the panel also sends the box back to waiting, and the configured interval has to
    // pass before its next crossing.
    ResetLuckBox(static_cast<float>(Ctx().Config().LuckBoxTimeInterval));
}

// ------------------------------------------------------------------ other buttons

void MainPanel::Show(const char* panel) {
    ShowPanel(panel);
}

void MainPanel::GoldGet() {
    Show("GoldGetPanel");
}
void MainPanel::CoinGet() {
    Show("DayCoinPanel");
}
void MainPanel::Ranking() {
    Show("RankingPanel");
}
void MainPanel::Task() {
    Show("TaskPanel");
}
void MainPanel::Replay() {
    Show("ReplayPanel");
}
// The gear: music and sound on or off.
void MainPanel::Setting() {
    Show("SettingPanel");
}

void MainPanel::Info() {
    auto& ctx = Ctx();
    UserData& user = ctx.User();
    // Seen once is seen: the dot stays away after a restart, however the game ended.
    if (user.InfoRedPointIsShow) {
        // Saved only when the dot was still showing, so later taps do not write the record again.
        user.InfoRedPointIsShow = false;
        ctx.Save();
    }
    UIUtil::SetObjectActive(InfoRedPoints.Get(), false);
    Show(user.UserInfo ? "UserInfoSurePanel" : "UserInfoPanel");
}

void MainPanel::PMD() {
    if (PMDInfo::PMD2CDatas().empty()) return;  // the winners list has not come yet
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    // The list may have been closed by its own button since this screen opened it: the button
    // toggles what is really on screen, so a tap never does nothing.
    if (ui->IsOpen("PMDPanel"))
        ui->HidePanel("PMDPanel");
    else
        ui->ShowPanel("PMDPanel");
    // The state is read back from the manager, not assumed, so the arrow stays right even if the
    // panel did not open.
    SetWinnersListOpen(ui->IsOpen("PMDPanel"));
}

void MainPanel::SetWinnersListOpen(bool open) {
    _isOpenPMD = open;
    // A Y scale of -1 turns the arrow upside down while the list is open.
    if (engine::Button* b = PMDBtn.Get()) b->GetNode()->SetLocalScale({1, open ? -1.f : 1.f, 1});
}

void MainPanel::RefreshTaskRedPoint() {
    const UserData& user = Ctx().User();
    // One claimable reward of either kind, by level or by total removals, is enough. All the dots
    // share this one answer.
    const bool show = TaskTable::LevelTaskIsCanGet(user.Level, user.GetLevelTaskIds) ||
                      TaskTable::RemoveTaskIsCanGet(user.TotalRemoveTimes, user.GetRemoveTaskIds);
    for (auto& dot : TaskRedPoints)
        UIUtil::SetObjectActive(dot.Get(), show);
}
