// Pictures of the UI drawn headless (look at them: build-*/screenshots/ui_*.png): a panel with
// a line in each of the game's sixteen languages and gold in five currencies, the loading
// screen, the message box and a pop tip. The checks make sure each script got its own face.
#include "UiFixture.h"

#include "game/player/UserManager.h"

#include "engine/render/Renderer.h"

#include <filesystem>

// The showcase panel: fills its gold lines when it opens.
class TestPanel : public engine::ComponentT<TestPanel, BasePanel> {
public:
    // Each code is also the end of a node name in the template, and the test compares by index
    // with its own list of expected texts, so the order here and there must match.
    static constexpr const char* Amounts[5][2] = {{"hi-IN", "123456"},
                                                  {"ar-SA", "1234.5"},
                                                  {"ja-JP", "1234.5"},
                                                  {"ru-RU", "123456"},
                                                  {"bn-BD", "1234.5"}};
    // Runs as part of ShowPanel, so the amounts are in place before the first picture. A line
    // whose node is missing from the template is skipped.
    void Refresh() override {
        for (const auto& [code, amount] : Amounts)
            if (engine::Node* n = GetNode()->Find(std::string("main/Golds/Gold_") + code + "/Text"))
                n->GetComponent<engine::Label>()->SetText(UIUtil::GoldFormat(amount, code));
    }
};

namespace {

class ScreenshotTest : public uitest::UiFixture {
protected:
    // The base set-up comes first because the rest builds on it. The panel type is registered
    // under its name before a test shows the panel, so that the template's component can be
    // created.
    void SetUp() override {
        UiFixture::SetUp();
        engine::ComponentRegistry::Register<TestPanel>("TestPanel");
        TableManager::Instance().Init();  // the game's own texts
        TableManager::Instance().SetLanguage("en");
        std::filesystem::create_directories(Dir());
        renderer = engine::Renderer::CreateOffscreen();
        ASSERT_NE(renderer, nullptr);
    }
    static std::string Dir() { return SHELFMATCH_BINARY_DIR "/screenshots"; }
    // Draws the scene as it stands and moves no time, so callers first run to the moment they
    // want. A failed ASSERT leaves only this helper, not the test that called it.
    void Shoot(const std::string& name) {
        renderer->Render(*Scene());
        ASSERT_TRUE(renderer->SaveScreenshot(Dir() + "/" + name));
    }
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(ScreenshotTest, EveryLanguageAndCurrencyInItsOwnScript) {
    TestPanel* panel = ui->ShowPanel<TestPanel>();
    ASSERT_NE(panel, nullptr);
    // Long enough for the panel to finish scaling in, so the lines are drawn at full size.
    Seconds(0.5);
    Shoot("ui_languages.png");

    struct Line {
        const char* Language;
        engine::FontFace Face;
        bool RightToLeft;
    };
    using F = engine::FontFace;
    const Line lines[] = {
        {"zh", F::CjkSimplified, false}, {"en", F::Latin, false},      {"ja", F::CjkJapanese, false},
        {"pt", F::Latin, false},         {"ko", F::CjkKorean, false},  {"de", F::Latin, false},
        {"fr", F::Latin, false},         {"id", F::Latin, false},      {"ru", F::Latin, false},
        {"bn", F::Bengali, false},       {"ne", F::Devanagari, false}, {"ar", F::Arabic, true},
        {"ur", F::Arabic, true},         {"es", F::Latin, false},      {"hi", F::Devanagari, false},
        {"fil", F::Latin, false}};
    for (const Line& l : lines) {
        SCOPED_TRACE(l.Language);
        engine::Node* n = panel->GetNode()->Find(std::string("main/Greetings/Hello_") + l.Language + "/Text");
        ASSERT_NE(n, nullptr);
        auto text = n->GetComponent<engine::Label>()->Rendered();
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->Surface, nullptr);
        ASSERT_EQ(text->Layout.Lines.size(), 1u);
        const auto& pieces = text->Layout.Lines[0].Pieces;
        ASSERT_FALSE(pieces.empty());
        // A line may be split into pieces with different faces, for example for punctuation or
        // spaces, so one piece in the expected face is enough.
        bool faceUsed = false;
        for (const auto& p : pieces)
            faceUsed = faceUsed || p.Face == l.Face;
        EXPECT_TRUE(faceUsed) << "drawn with " << engine::FontFaceName(pieces[0].Face);
        EXPECT_EQ(text->Layout.Lines[0].RightToLeft, l.RightToLeft);
    }
    // Same order as `Amounts`. The first groups its digits as 1,23,456, and the yen amount has no
    // decimals, so 1234.5 becomes 1,235. The escapes are a right-to-left mark and a no-break
    // space, invisible on screen but part of the compared text.
    const char* shown[5] = {"₹1,23,456.00", "ر.س.\u200F1,234.50", "￥1,235", "123\u00A0456,00₽",
                            "৳1,234.50"};
    for (int i = 0; i < 5; ++i) {
        engine::Node* n =
            panel->GetNode()->Find(std::string("main/Golds/Gold_") + TestPanel::Amounts[i][0] + "/Text");
        EXPECT_EQ(n->GetComponent<engine::Label>()->Text, shown[i]);
    }
}

TEST_F(ScreenshotTest, LoadingScreenMessageBoxAndPopTip) {
    ui->Init();
    ui->SetLoadingPanel(true);
    Seconds(0.45);
    Shoot("ui_loading.png");
    EXPECT_NEAR(ui->LoadingPanel->Progress(), 0.45f, 0.02f);

    ui->MessagePanel->Show(
        81, [] {}, "#1");
    // Short enough to catch the box in the middle of its opening swing.
    Seconds(0.06);
    Shoot("ui_message_opening.png");
    Seconds(0.25);  // the opening swing is over
    Shoot("ui_message.png");
    ui->SetLoadingPanel(false);
    // Calls the handler directly instead of tapping, then waits 0.12 s to catch the closing copy
    // part way out; the 0.2 s after the picture let it finish.
    ui->MessagePanel->OkCallback();
    Seconds(0.12);
    Shoot("ui_message_closing.png");
    Seconds(0.2);

    ui->SetMask(true, -1, TableManager::GetTextById(207));
    ui->ShowPopTip(65, std::vector<std::string>{});
    Seconds(0.3);
    Shoot("ui_poptip.png");
    EXPECT_FALSE(ui->LoadingPanel->GetNode()->ActiveSelf());
}

}  // namespace
