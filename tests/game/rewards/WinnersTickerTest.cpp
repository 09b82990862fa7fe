// The main screen's winners ticker and the ticker strips, on the real main screen: which line
// each shows, when the store is refilled, how they scroll, and the strip other panels place.
#include "WinnersFixture.h"

#include <SDL.h>

#include <array>

#include "game/rewards/PMD.h"
#include "game/rewards/PMDLines.h"
#include "game/screens/DaoJuGetPanel.h"

#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"

namespace screentest {
namespace {

using Form = MarqueeRules::Form;

class WinnersTicker : public WinnersFixture {};

TEST_F(WinnersTicker, ReadsTheStoreInOrderAndAsksOnceForMoreWhenFewUnreadLinesAreLeft) {
    Start();
    EXPECT_EQ(context->WinnersAsked, 1) << "the main screen asks for the winners when it opens";
    EXPECT_FALSE(Main()->PMDPro->ActiveSelf()) << "hidden until they come";
    context->AnswerWinners(14);
    Frames(1);
    PMDPro* ticker = Ticker();
    ASSERT_NE(ticker, nullptr);
    EXPECT_TRUE(ticker->GetNode()->ActiveInHierarchy());
    ASSERT_EQ(ticker->Texts.size(), 15u);
    EXPECT_EQ(ticker->Texts[0]->Name(), "TextCell");
    EXPECT_EQ(ticker->Texts[14]->Name(), "15");
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(LineText(ticker->Texts[i].Get()), PMDLines::Text(Store()[i], Form::Ticker)) << i;
    // Line 11 was read at position 10 of 14: it shows line 10 and asked for more; the lines
    // after it, read while that request was under way, asked nothing more.
    EXPECT_NE(LineText(ticker->Texts[10].Get()).find("player _T10<"), std::string::npos);
    EXPECT_EQ(context->WinnersAsked, 2);
    EXPECT_EQ(PMDInfo::Index(), 14);
    // Read to the end: the last line repeats an older one, never the newest.
    std::string last = LineText(ticker->Texts[14].Get());
    bool older = false;
    for (int i = 0; i < 13; ++i)
        older = older || last == PMDLines::Text(Store()[i], Form::Ticker);
    EXPECT_TRUE(older) << last;
}

TEST_F(WinnersTicker, ScrollsOneLineAtATimeAndReadsOnAfterTheStoreIsCut) {
    Start();
    context->AnswerWinners(38);
    PMDPro* ticker = Ticker();
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(PMDInfo::Index(), 15);
    // Each line stands 1.5 s and moves up in 110 / 150 s: 19 more lines are read in about 42 s.
    for (int i = 0; i < 600 && context->WinnersAsked < 2; ++i)
        Seconds(0.1);
    ASSERT_EQ(context->WinnersAsked, 2);
    EXPECT_EQ(PMDInfo::Index(), 35) << "asked for more when line 34 of 38 was read";
    EXPECT_GT(engine::Time::TimeSinceStart(), 40);
    context->AnswerWinners(23);  // 61 lines: the oldest 30 go and the position moves back with them
    ASSERT_EQ(Store().size(), 31u);
    EXPECT_EQ(Store().front().Player, "player _T30");
    EXPECT_EQ(PMDInfo::Index(), 5);

    std::vector<std::string> before;
    for (auto& line : ticker->Texts)
        before.push_back(LineText(line.Get()));
    const float y0 = ticker->Texts[0]->LocalPosition().Y;
    int changed = -1;
    for (int frame = 0; frame < 60 * 3 && changed < 0; ++frame) {
        Frames(1);
        for (std::size_t i = 0; i < before.size(); ++i)
            if (LineText(ticker->Texts[i].Get()) != before[i]) changed = static_cast<int>(i);
    }
    ASSERT_GE(changed, 0) << "the ticker stopped";
    EXPECT_NE(ticker->Texts[0]->LocalPosition().Y, y0);
    EXPECT_FLOAT_EQ(ticker->Texts[changed]->LocalPosition().Y, -1540) << "the line wrapped to the bottom";
    EXPECT_EQ(LineText(ticker->Texts[changed].Get()), PMDLines::Text(Store()[5], Form::Ticker));
    EXPECT_EQ(PMDInfo::Index(), 6);
}

TEST_F(WinnersTicker, TheButtonOpensTheWindowToEveryLineAndClosesIt) {
    Start();
    context->AnswerWinners(20);
    PMDPro* ticker = Ticker();
    ASSERT_NE(ticker, nullptr);
    engine::Node* more = ticker->MoreBtn->GetNode();
    const float alpha = ticker->BG->GetComponent<engine::Image>()->Alpha();
    const float width = ticker->ScrollView->Size().X;
    EXPECT_LT(alpha, 0.6f);
    for (bool open : {true, false}) {
        ticker->MoreBtn->Click();
        Frames(1);
        EXPECT_EQ(ticker->isShowAll, open);
        EXPECT_FLOAT_EQ(ticker->ScrollView->Size().Y, open ? 1540 : 110);
        EXPECT_FLOAT_EQ(ticker->BG->Size().Y, open ? 1580 : 144);
        EXPECT_FLOAT_EQ(ticker->ScrollView->Size().X, width) << "widths stay";
        EXPECT_FLOAT_EQ(more->LocalScale().Y, open ? -1 : 1);
        // Opened over the board, the ground is solid; closed, as the template has it.
        EXPECT_FLOAT_EQ(ticker->BG->GetComponent<engine::Image>()->Alpha(), open ? 1.f : alpha);
    }
}

namespace {
// Red, green, blue of one canvas pixel of the last frame drawn.
std::array<Uint8, 4> PixelAt(engine::Renderer& renderer, engine::Vec2 at) {
    std::array<Uint8, 4> rgba{};
    SDL_Rect one{static_cast<int>(at.X), static_cast<int>(at.Y), 1, 1};
    SDL_RenderReadPixels(renderer.Sdl(), &one, SDL_PIXELFORMAT_RGBA32, rgba.data(), 4);
    return rgba;
}
engine::Vec2 ScreenPoint(const engine::Node& n, engine::Vec2 local) {
    return engine::DrawList::ScreenFromWorld().Apply(n.LocalToWorld(local));
}
}  // namespace

// Opened, the list is modal like every panel: drawn solid over the board, above a dim over the
// whole screen that takes every tap outside it and closes it; a panel that opens meanwhile
// closes it too, so it never lies over that panel.
TEST_F(WinnersTicker, TheOpenedListIsSolidOverADimThatClosesIt) {
    Start();
    context->AnswerWinners(20);
    PMDPro* ticker = Ticker();
    ASSERT_NE(ticker, nullptr);
    ticker->MoreBtn->Click();
    Seconds(0.3);  // the click's hold on all input is over
    ASSERT_TRUE(ticker->isShowAll);

    // Beside the lines, half way down the list, over the shelves: the same colour whether the
    // board is drawn behind or not.
    engine::Node* ground = ticker->BG.Get();
    const engine::Vec2 spot = ScreenPoint(*ground, {ground->LocalRect().X + 12, -700});
    auto renderer = engine::Renderer::CreateOffscreen();
    ASSERT_NE(renderer, nullptr);
    renderer->Render(*engine::FrameLoop::Instance().Scene());
    const auto withBoard = PixelAt(*renderer, spot);
    game->GetNode()->SetActive(false);
    renderer->Render(*engine::FrameLoop::Instance().Scene());
    EXPECT_EQ(PixelAt(*renderer, spot), withBoard) << "the board shows through the list";
    game->GetNode()->SetActive(true);

    // The dim takes a tap on the tools (or anywhere outside the list) and the list closes.
    engine::Node* undo = Main()->UndoBtn->GetNode();
    const engine::Vec2 tools = ScreenPoint(*undo, {0, 0});
    engine::Node* hit = engine::EventSystem::Instance().HitTest(tools);
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, undo);
    EXPECT_TRUE(hit->IsChildOf(ticker->GetNode()));
    engine::EventSystem::Instance().Tap(tools);
    Seconds(0.3);
    EXPECT_FALSE(ticker->isShowAll);
    EXPECT_EQ(engine::EventSystem::Instance().HitTest(tools), undo);

    ticker->MoreBtn->Click();
    Seconds(0.3);  // the click's hold on all input is over
    ASSERT_TRUE(ticker->isShowAll);
    ASSERT_NE(ui->ShowPanel("ReplayPanel"), nullptr);
    Frames(1);
    EXPECT_FALSE(ticker->isShowAll) << "a panel opened under the list";
}

class TickerStrip : public WinnersFixture {
protected:
    // A panel of the main screen's kind with an anchor for a strip (the tool offer's).
    engine::Node* Anchor() {
        auto* panel = ui->ShowPanel("DaoJuGetPanel", std::any(DaoJuGetPanel::Args{0}));
        return panel ? panel->GetNode()->Find("main/PMDPos") : nullptr;
    }
};

TEST_F(TickerStrip, APlacedStripIsAWhiteCopyOfTheTemplateShowingTheLineTheTickerShowsNext) {
    Start();
    context->AnswerWinners(20);
    engine::Node* anchor = Anchor();
    ASSERT_NE(anchor, nullptr);
    PMD* strip = PMD::PlaceAt(anchor);
    ASSERT_NE(strip, nullptr);
    engine::Node* copy = strip->GetNode();
    EXPECT_EQ(copy->Parent(), anchor);
    EXPECT_EQ(copy->LocalPosition().X, 0);
    EXPECT_EQ(copy->LocalPosition().Y, 0);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_TRUE(strip->IsStarted());
    EXPECT_FALSE(strip->BG->ActiveSelf());
    EXPECT_FALSE(strip->MoreBtn->GetNode()->ActiveSelf());
    for (engine::Label* line : {strip->Text1.Get(), strip->Text2.Get()}) {
        EXPECT_EQ(line->GetColor(), engine::Color::White());
        EXPECT_EQ(line->Text, PMDLines::Text(Store()[15], Form::Strip)) << "strips never move the position";
    }
    EXPECT_EQ(PMDInfo::Index(), 15);
    EXPECT_EQ(PMD::PlaceAt(anchor), strip) << "one strip per anchor";
    EXPECT_EQ(anchor->ChildCount(), 1u);
    // The template itself stays as it was.
    PMD* source = Main()->PMDObj->GetComponent<PMD>();
    EXPECT_FALSE(Main()->PMDObj->ActiveSelf());
    EXPECT_FALSE(source->IsStarted());
    EXPECT_TRUE(source->BG->ActiveSelf());

    // 1.5 s still, then 0.6 s up: the first line has gone below, the second sits in the window.
    engine::Node* text1 = strip->Text1->GetNode();
    engine::Node* text2 = strip->Text2->GetNode();
    Seconds(1.4);
    EXPECT_EQ(text1->LocalPosition().Y, 0);
    Seconds(0.4);
    EXPECT_GT(text1->LocalPosition().Y, 0);
    EXPECT_LT(text1->LocalPosition().Y, 90);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(text1->LocalPosition().Y, -90);
    EXPECT_FLOAT_EQ(text2->LocalPosition().Y, 0);
    EXPECT_EQ(text1->LocalPosition().X, 30) << "the lines keep their horizontal place";
}

TEST_F(TickerStrip, HidesItsTextsWhileTheStoreIsEmptyAndShowsLinesOnceTheyCome) {
    Start();
    engine::Node* anchor = Anchor();
    PMD* strip = PMD::PlaceAt(anchor);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->Text1->GetNode()->ActiveSelf());
    EXPECT_FALSE(strip->Text2->GetNode()->ActiveSelf());
    EXPECT_EQ(context->WinnersAsked, 2) << "the strip asked for lines too";
    context->AnswerWinners(20);  // (the main screen's request: its ticker starts reading)
    Seconds(2.15);               // the strip's first turn (the ticker's comes at 2.23 s)
    EXPECT_TRUE(strip->Text1->GetNode()->ActiveSelf()) << "the line that came round again has a winner";
    EXPECT_FALSE(strip->Text2->GetNode()->ActiveSelf()) << "the other one comes round next";
    EXPECT_EQ(strip->Text1->Text, PMDLines::Text(Store()[15], Form::Strip));
}

TEST_F(TickerStrip, WithoutAnAnchorOrTheMainScreensTemplateNothingIsPlaced) {
    Start(false);
    engine::LogCapture log;
    engine::Node* anchor = Anchor();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(PMD::PlaceAt(anchor), nullptr) << "no main screen, no template";
    EXPECT_EQ(PMD::PlaceAt(nullptr), nullptr);
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(anchor->ChildCount(), 0u);
}

TEST_F(WinnersTicker, LinesReadTheLevelsRowInTheFormsColourWithGoldInTheLocalCurrency) {
    struct Case {
        const char* country;
        int level;
        Form form;
        const char* color;
        const char* gold;
    };
    const Case cases[] = {
        {"US", 1, Form::Ticker, "#FFEA8F", "$1,234.50"},
        {"US", 3, Form::Strip, "#E53E06", "$1,234.50"},
        {"IN", 5, Form::List, "#FFCC05",
         "\xE2\x82\xB9"
         "1,234.50"},  // ₹
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        SetCountry(c.country);
        User().Level = c.level;
        const std::string text = PMDLines::Text({"player _K7Q3", "12", "1234.5"}, c.form);
        std::string expected = UIManager::FillPlaceholders(
            MarqueeRules::Colored(TableManager::GetTextById(c.level < 3 ? 71 : 108), c.color),
            {"player _K7Q3", "12", c.gold});
        EXPECT_EQ(text, expected);
        EXPECT_NE(text.find(std::string("<color=") + c.color + ">player _K7Q3</color>"), std::string::npos);
        EXPECT_EQ(text.find("#C"), std::string::npos);
    }
}

}  // namespace
}  // namespace screentest
