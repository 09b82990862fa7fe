// The ranking, winner-line and rating screens on the real UI scene and virtual clock, with a
// context that answers the service's questions as each test says (and counts them).
#pragma once

#include "../screens/ScreenFixture.h"

#include "game/net/PMDInfo.h"
#include "game/rewards/PMDPro.h"
#include "game/screens/GameScreenContext.h"
#include "game/screens/MainPanel.h"
#include "game/screens/ScreenHub.h"

#include <deque>
#include <memory>

namespace screentest {

class ScriptedContext : public GameScreenContext {
public:
    int WinnersAsked = 0;
    int Reviews = 0;
    std::shared_ptr<RankingS2C> Ranked;  // the ranking answer; none: never answered

    void Winners(std::function<void(std::shared_ptr<PMDS2C>)> done) override {
        ++WinnersAsked;
        _waiting.push_back(std::move(done));
    }
    void Ranking(std::function<void(std::shared_ptr<RankingS2C>)> done) override {
        if (Ranked && done) done(Ranked);
    }
    void OpenReview() override { ++Reviews; }

    std::size_t WinnersWaiting() const { return _waiting.size(); }
    // The oldest waiting marquee request is answered with `count` new lines, as the endpoint
    // does: the lines join the store (which is cut back past 60), then the caller hears of it.
    void AnswerWinners(int count) { AnswerWinners(Lines(count)); }
    void AnswerWinners(std::vector<PMDS2CData> lines) {
        ASSERT_FALSE(_waiting.empty()) << "no marquee request is waiting";
        auto done = std::move(_waiting.front());
        _waiting.pop_front();
        auto answer = std::make_shared<PMDS2C>();
        answer->bizCode = "SUC-CODE";
        answer->list = std::move(lines);
        PMDInfo::AddLines(*answer->list);
        if (done) done(answer);
    }
    // New lines "player _T<n>", n counting up over the test: levels n, gold n.50.
    std::vector<PMDS2CData> Lines(int count) {
        std::vector<PMDS2CData> lines;
        for (int i = 0; i < count; ++i, ++_serial)
            lines.push_back({"player _T" + std::to_string(_serial), std::to_string(_serial),
                             std::to_string(_serial) + ".50"});
        return lines;
    }

private:
    std::deque<std::function<void(std::shared_ptr<PMDS2C>)>> _waiting;
    int _serial = 0;
};

class WinnersFixture : public ScreenFixture {
protected:
    // The UI scene and the board with the scripted context bound; the main screen opened (it
    // asks for the winner lines at once) unless told otherwise.
    void Start(bool withMainScreen = true) {
        StartGame(false);
        ScreenHub* hub = ScreenHub::Instance();
        ASSERT_NE(hub, nullptr);
        hub->Bind(context);
        if (withMainScreen) {
            ASSERT_NE(ui->ShowPanel("MainPanel"), nullptr);
            Frames(2);
        }
    }
    MainPanel* Main() { return dynamic_cast<MainPanel*>(ui->GetUIPanel("MainPanel")); }
    PMDPro* Ticker() {
        MainPanel* main = Main();
        return main && main->PMDPro ? main->PMDPro->GetComponent<PMDPro>() : nullptr;
    }
    static std::string LineText(engine::Node* line) {
        engine::Node* text = line ? line->Find("Text") : nullptr;
        auto* label = text ? text->GetComponent<engine::Label>() : nullptr;
        return label ? label->Text : "<none>";
    }
    static std::vector<PMDS2CData>& Store() { return PMDInfo::PMD2CDatas(); }

    std::shared_ptr<ScriptedContext> context = std::make_shared<ScriptedContext>();
};

}  // namespace screentest
