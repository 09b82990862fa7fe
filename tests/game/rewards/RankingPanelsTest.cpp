// The ranking, the winners list and the rating prompt on the real UI scene.
#include "WinnersFixture.h"

#include "game/rewards/AppraisePanel.h"
#include "game/rewards/PMDCell.h"
#include "game/rewards/PMDLines.h"
#include "game/rewards/PMDPanel.h"
#include "game/rewards/RankingCell.h"
#include "game/rewards/RankingPanel.h"

namespace screentest {
namespace {

// Checks the three panels by opening them through the scene's UI and reading back the nodes,
// texts, sprites and scales they produce. In each test Start comes first, then the data is put in
// the context or the user record, and only then is the panel shown, because the panel is checked
// against that data. Ranking tests build their data with Answer and read the shown list with Rows.
// The winners tests also go through the main screen's button, which has to agree with the panel
// however it was closed.
class RankingPanels : public WinnersFixture {
protected:
    // A ranking answer as the endpoint builds it (names taken from, and added to, the record).
    static std::shared_ptr<RankingS2C> Answer(std::vector<std::string> entries) {
        auto answer = std::make_shared<RankingS2C>();
        answer->bizCode = "SUC-CODE";
        answer->bizResp = std::move(entries);
        // Runs after the entries are set, because it works on them; the names are in the user
        // record before a panel opens.
        answer->Init();
        return answer;
    }
    std::vector<RankingCell*> Rows() {
        // The result is empty both when the panel is not open and when it has no active rows, so a
        // caller checks the opening separately.
        std::vector<RankingCell*> rows;
        auto* panel = ui->GetUIPanel<RankingPanel>();
        if (!panel) return rows;
        panel->GetNode()->Visit([&](engine::Node& n) {
            if (auto* row = n.GetComponent<RankingCell>(); row && n.ActiveSelf()) rows.push_back(row);
        });
        return rows;
    }
};

TEST_F(RankingPanels, TheRankingShowsMedalsThenPlacesOnAlternatingRowsUnderTheKeptNames) {
    Start();
    // No answer: the list stays empty.
    ASSERT_NE(ui->ShowPanel("RankingPanel"), nullptr);
    EXPECT_TRUE(Rows().empty());
    ui->GetUIPanel("RankingPanel")->Close();
    EXPECT_FALSE(ui->IsOpen("RankingPanel")) << "closing removes it at once";

    // Each entry is a level and an amount around an underscore: "3_0.80" shows level 3 and $0.80.
    // The largest amount stands last and still gets fifth place, so the place comes from the
    // position in the list.
    context->Ranked = Answer({"5_1.20", "3_0.80", "2_0.10", "9_0.05", "1_1234.5"});
    ASSERT_EQ(User().RankingNames.size(), 5u);
    // The second opening must again give exactly five rows, with names matching the record.
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_NE(ui->ShowPanel("RankingPanel"), nullptr);
        Frames(1);
        std::vector<RankingCell*> rows = Rows();
        ASSERT_EQ(rows.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            RankingCell* row = rows[static_cast<std::size_t>(i)];
            EXPECT_EQ(row->Player->Text, "Player_" + User().RankingNames[static_cast<std::size_t>(i)]);
            // The index counts from zero: 0 to 2 carry a medal image, 3 and 4 a number.
            EXPECT_EQ(row->RankingImage->GetNode()->ActiveSelf(), i < 3);
            EXPECT_EQ(row->Ranking->GetNode()->ActiveSelf(), i >= 3);
            const engine::Color tint = row->BG->GetColor();
            // Odd means the index here, so second and fourth place are tinted; white has a green
            // of exactly 1, light blue 242/255.
            EXPECT_EQ(tint.G < 1, i % 2 == 1) << "odd places are light blue";
        }
        // Second place: medal 2 on light blue; fifth place: the number 5 on white.
        EXPECT_EQ(rows[1]->RankingImage->GetSprite()->Name(), "Atlas/RankingPanel/ranking2");
        EXPECT_NEAR(rows[1]->BG->GetColor().R * 255, 211, 0.01);
        EXPECT_NEAR(rows[1]->BG->GetColor().G * 255, 242, 0.01);
        EXPECT_EQ(rows[1]->Level->Text, "3");
        EXPECT_EQ(rows[1]->GoldGet->Text, "$0.80");
        EXPECT_EQ(rows[4]->Ranking->Text, "5");
        EXPECT_EQ(rows[4]->BG->GetColor(), engine::Color::White());
        EXPECT_EQ(rows[4]->GoldGet->Text, "$1,234.50");
        // Rows lie one under the other, and the list scrolls over all of them.
        EXPECT_LT(rows[4]->GetNode()->WorldPosition().Y, rows[0]->GetNode()->WorldPosition().Y);
        // A parent shorter than five row pitches would leave the last rows out of the scroll
        // range.
        EXPECT_GE(rows[0]->GetNode()->Parent()->Size().Y, 5 * RankingPanel::RowPitch);
        ui->HidePanel("RankingPanel");
    }
}

TEST_F(RankingPanels, TheWinnersListHoldsEveryLineInTheListsColour) {
    Start();
    context->AnswerWinners(25);
    auto* panel = dynamic_cast<PMDPanel*>(ui->ShowPanel("PMDPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->RowCount(), 25);
    EXPECT_FALSE(panel->PMDCell->ActiveSelf()) << "the row template stays hidden";
    std::vector<PMDCell*> cells;
    panel->GetNode()->Visit([&](engine::Node& n) {
        if (auto* cell = n.GetComponent<PMDCell>(); cell && n.ActiveSelf()) cells.push_back(cell);
    });
    ASSERT_EQ(cells.size(), 25u);
    // Rows must follow the store's order, since row i is compared with stored line i.
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i]->Tip->Text, PMDLines::Text(Store()[i], MarqueeRules::Form::List)) << i;
    // The loop takes its expected text from the same formatter, so only this literal check notices
    // a lost colour.
    EXPECT_NE(cells[0]->Tip->Text.find("#FFCC05"), std::string::npos);
}

TEST_F(RankingPanels, TheWinnersListOpensAtOnceAndShrinksAwayWhenClosed) {
    Start();
    context->AnswerWinners(5);
    BasePanel* panel = ui->ShowPanel("PMDPanel");
    ASSERT_NE(panel, nullptr);
    engine::Node* main = panel->GetNode()->Find("main");
    EXPECT_FLOAT_EQ(main->LocalScale().X, 1.f) << "no pop-in";
    Seconds(0.1);
    EXPECT_FLOAT_EQ(main->LocalScale().X, 1.f);

    panel->Close();  // its close button
    Seconds(0.2);
    // Stops the test if the panel has gone, since main is a node of that panel and is read next.
    ASSERT_TRUE(ui->IsOpen("PMDPanel")) << "still shrinking";
    EXPECT_LT(main->LocalScale().X, 0.9f);
    Seconds(0.1);
    EXPECT_FALSE(ui->IsOpen("PMDPanel"));

    // The winners button takes it away at once.
    ASSERT_NE(ui->ShowPanel("PMDPanel"), nullptr);
    ui->HidePanel("PMDPanel");
    EXPECT_FALSE(ui->IsOpen("PMDPanel"));
}

TEST_F(RankingPanels, TheWinnersButtonFollowsTheListAlsoWhenTheListClosesItself) {
    Start();
    context->AnswerWinners(10);
    MainPanel* main = Main();
    ASSERT_NE(main, nullptr);
    // Reads the scale afresh on each call: -1 is the arrow flipped for an open list, 1 the arrow
    // at rest.
    auto arrow = [&] { return main->PMDBtn.Get()->GetNode()->LocalScale().Y; };
    main->PMD();
    ASSERT_TRUE(ui->IsOpen("PMDPanel"));
    EXPECT_EQ(arrow(), -1.f);
    // Closed by its own button: the arrow turns back, and the next tap opens it again.
    ui->GetUIPanel("PMDPanel")->Close();
    Seconds(0.3);  // its shrink
    EXPECT_FALSE(main->IsWinnersListOpen());
    EXPECT_EQ(arrow(), 1.f);
    // PMD toggles, so a button that still took the list for open would close it here instead of
    // opening it.
    main->PMD();
    EXPECT_TRUE(ui->IsOpen("PMDPanel")) << "a tap after the list closed itself opens it";
    EXPECT_EQ(arrow(), -1.f);
    main->PMD();
    EXPECT_FALSE(ui->IsOpen("PMDPanel"));
    EXPECT_EQ(arrow(), 1.f);
}

TEST_F(RankingPanels, ConfirmingEnoughStarsOpensTheReviewAndAnythingElseJustCloses) {
    struct Case {
        int tapped;  // -1: none (one star)
        // The fewest stars that open the review when confirmed.
        int r2;
        bool sure;  // confirmed (else closed)
        int reviews;
    };
    // Tapped is an index, so 3 means four stars: with R2 at 4 that opens the review, while index
    // 2, three stars, does not. No tap counts as one star, enough only when R2 is 1. Five stars
    // closed without confirming open nothing.
    const Case cases[] = {
        {3, 4, true, 1},  {2, 4, true, 0},  {-1, 4, true, 0},
        {-1, 1, true, 1}, {4, 4, false, 0}, {1, 2, true, 1},
    };
    Start();
    // The config must hold a value before the loop writes R2 through it.
    User().ConfigS2CData.emplace();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tapped) + " with R2 " + std::to_string(c.r2));
        User().ConfigS2CData->R2 = c.r2;
        // Reset so that the count below belongs to this case alone.
        context->Reviews = 0;
        auto* panel = dynamic_cast<AppraisePanel*>(ui->ShowPanel("AppraisePanel"));
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->StarsBtn.size(), 5u);
        Seconds(0.3);
        if (c.tapped >= 0) panel->StarsBtn[static_cast<std::size_t>(c.tapped)]->Click();
        // With no tap the first star is already lit; a tap on index 3 lights 0 to 3 and leaves 4
        // as background.
        const int lit = c.tapped < 0 ? 0 : c.tapped;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(panel->StarsBtn[static_cast<std::size_t>(i)]
                          ->GetComponent<engine::Image>()
                          ->GetSprite()
                          ->Name(),
                      i <= lit ? "Atlas/AppraisePanel/star" : "Atlas/AppraisePanel/starBg")
                << i;
        Seconds(0.3);  // (past the click guard)
        (c.sure ? panel->SureBtn : panel->CloseBtn)->Click();
        Seconds(0.5);
        EXPECT_FALSE(ui->IsOpen("AppraisePanel"));
        EXPECT_EQ(context->Reviews, c.reviews);
    }
}

}  // namespace
}  // namespace screentest
