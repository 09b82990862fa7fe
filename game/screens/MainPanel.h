// The play screen, open for the whole run: balances with their gain effects, the three tools,
// the buttons to the other screens, the floating lucky box, the winners ticker, and the curtain
// the shuffle closes over the shelves. When it is refreshed on a lost level it offers the revive
// or the level-failed panel.
#pragma once

#include "game/screens/CounterRoll.h"
#include "game/screens/ScreenPanel.h"

#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <functional>
#include <vector>

class MainPanel : public engine::ComponentT<MainPanel, ScreenPanel> {
public:
    // Tool buttons (each with children "Image", "Add" and "Count/Value").
    engine::Handle<engine::Button> RemoveBtn, UndoBtn, RefreshBtn;
    engine::Handle<engine::Button> GoldGetBtn;  // its parent is the gold group
    engine::Handle<engine::Button> CoinGetBtn;  // its parent is the coin-get group
    engine::Handle<engine::Button> RankingBtn, InfoBtn, TaskBtn, ReplayBtn, SettingBtn;
    engine::Handle<engine::Button> LuckyBoxBtn;          // its parent carries it across the screen
    engine::Handle<engine::Button> PMDBtn;               // opens and closes the winners list
    engine::Handle<engine::Image> GoldImage, CoinImage;  // parents: the counters that pulse
    engine::Handle<engine::Node> PMDObj;                 // the ticker strip other panels copy
    engine::Handle<engine::Node> PMDPro;                 // the winners ticker
    engine::Handle<engine::Label> GoldText, CoinText;
    engine::Handle<engine::Label> GoldGetTip;  // inside the withdrawal hint bubble (its parent)
    engine::Handle<engine::Node> ChuangLian;   // the curtain: children "Left" and "Right"
    std::vector<engine::Handle<engine::Node>> TaskRedPoints;
    engine::Handle<engine::Node> InfoRedPoints;
    engine::Handle<engine::Label> CoinGetPoints;  // nothing writes it

    bool PlayAnimator() const override { return false; }
    void Init() override;
    void Refresh() override;
    void Update(float dt) override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    // Redraw a balance; with isShowTip also the gain: counter pulse and a rising "+amount".
    void RefreshGold(bool isShowTip = false, double addGold = 0.0);
    void RefreshCoin(bool isShowTip = false, double addCoin = 0.0);
    void SetDaoJuState();
    void RefreshTaskRedPoint();
    // Closes (isToCenter) or opens the curtain (a Curtain on ChuangLian); `callback` runs a moment
    // after it arrives.
    void ChuangLianTween(bool isToCenter, std::function<void()> callback);
    void RefreshGoldGetTip();
    void RefreshCoinGetRedPoint() {}

    // Button actions.
    void GoldGet();
    void Remove();
    void Undo();
    void RefreshCell();
    void CoinGet();
    void Ranking();
    void Info();
    void Task();
    void Replay();
    void Setting();
    void LuckyBox();
    void PMD();
    void SetWinnersListOpen(bool open);  // the flag and the button's arrow

    // The lucky box (a FloatingLuckyBox on its carrier): back to waiting, crossing again after
    // `delayTime` seconds (and its start delay); SetLuckyBox starts the crossing.
    void ResetLuckBox(float delayTime);
    void SetLuckyBox();

    bool IsWinnersListOpen() const { return _isOpenPMD; }

private:
    void UseTool(int kind);
    void Pulse(engine::Node* group, engine::Image* icon, engine::Label* text, std::string gain);
    void Show(const char* panel);

    // The two balances, counted up as the icons flying to them land.
    engine::Handle<CounterRoll> _goldRoll, _coinRoll;
    float _goldGetTipRemainTime = 0;
    bool _isOpenPMD = false;
};
