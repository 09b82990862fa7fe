// Rows a reader takes in order are laid out from the right in Arabic and Urdu: the rating's
// stars (they fill from the right), the dialog's pair of buttons, the task tabs and the
// settings rows, each opened as the game opens it. Numbers, phone and e-mail fields keep their
// left-to-right order (the payee screens' own tests).
#include "ScreenFixture.h"

#include "game/screens/PanelOpeners.h"

namespace screentest {
namespace {

struct Row {
    const char* Panel;
    const char* First;   // what a reader takes first
    const char* Second;  // and next
};

const Row Rows[] = {
    {"AppraisePanel", "main/Stars/Star1", "main/Stars/Star2"},
    {"ReplayPanel", "main/Buttons/ReplayBtn", "main/Buttons/ContinueBtn"},
    {"TaskPanel", "main/Tabs/PassLevelBtn", "main/Tabs/RemoveBtn"},
    {"SettingPanel", "main/MusicRow/Icon", "main/MusicRow/Music"},
    {"SettingPanel", "main/MusicRow/Label", "main/MusicRow/Music"},
};

class RightToLeftRows : public ScreenFixture {};

TEST_F(RightToLeftRows, WhatComesFirstStandsOnTheReadersSide) {
    for (auto [language, country, rtl] :
         {std::tuple{"en", "US", false}, std::tuple{"ar", "SA", true}, std::tuple{"ur", "PK", true}}) {
        SetCountry(country, language);
        User().Level = 3;
        StartGame();
        for (const Row& row : Rows) {
            SCOPED_TRACE(std::string(language) + " " + row.Panel + "/" + row.First);
            std::string error;
            ASSERT_TRUE(PanelOpeners::Open(row.Panel, PanelOpeners::SampleArg(row.Panel), error)) << error;
            Seconds(0.5);
            engine::Node* root = ui->GetUIPanel(row.Panel)->GetNode();
            engine::Node* first = root->Find(row.First);
            engine::Node* second = root->Find(row.Second);
            ASSERT_TRUE(first && second);
            const float a = first->WorldPosition().X, b = second->WorldPosition().X;
            if (rtl)
                EXPECT_GT(a, b) << "the first is on the right";
            else
                EXPECT_LT(a, b) << "the first is on the left";
            ui->HidePanel(row.Panel);
        }
        // The settings label hugs its icon: right-aligned in a right-to-left row.
        std::string error;
        ASSERT_TRUE(PanelOpeners::Open("SettingPanel", {}, error)) << error;
        auto* label = ui->GetUIPanel("SettingPanel")
                          ->GetNode()
                          ->Find("main/MusicRow/Label")
                          ->GetComponent<engine::Label>();
        EXPECT_EQ(label->Alignment, rtl ? engine::TextAlign::Right : engine::TextAlign::Left);
        ui->HidePanel("SettingPanel");

        EndGame();
    }
}

// A tap on the star at the reader's right hand in Arabic is a one-star rating: the stars fill
// from there.
TEST_F(RightToLeftRows, TheStarsFillFromTheRightInArabic) {
    SetCountry("SA", "ar");
    StartGame();
    std::string error;
    ASSERT_TRUE(PanelOpeners::Open("AppraisePanel", {}, error)) << error;
    Seconds(0.5);
    engine::Node* stars = ui->GetUIPanel("AppraisePanel")->GetNode()->Find("main/Stars");
    ASSERT_NE(stars, nullptr);
    stars->Find("Star3")->GetComponent<engine::Button>()->Click();
    Frames(1);
    // Lit stars are the three rightmost.
    std::vector<std::pair<float, bool>> lit;
    for (std::size_t i = 0; i < stars->ChildCount(); ++i) {
        engine::Node* star = stars->Child(i);
        auto* image = star->GetComponent<engine::Image>();
        lit.emplace_back(star->WorldPosition().X, image->GetSprite()->Name() == "Atlas/AppraisePanel/star");
    }
    std::sort(lit.begin(), lit.end());
    std::vector<bool> fromLeft;
    for (auto& [x, on] : lit)
        fromLeft.push_back(on);
    EXPECT_EQ(fromLeft, (std::vector<bool>{false, false, true, true, true}));
}

}  // namespace
}  // namespace screentest
