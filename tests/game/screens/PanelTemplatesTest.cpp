// Every panel template is data the game trusts, so it is checked as data: it builds, its root
// carries a panel, every reference binds, and in every language of the text table every label
// that shows text holds it — laid out inside its box, at a readable size.
#include "ScreenFixture.h"

#include "game/screens/PanelOpeners.h"

#include "engine/log/Log.h"
#include "engine/scene/TemplateRefs.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace screentest {
namespace {

// The game's panels: every template of the panels folder but the developers' own test panel.
std::vector<std::string> PanelNames() {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(SHELFMATCH_SOURCE_DIR "/resources/panels"))
        // (the message box is a part of the UI scene, not a panel of the manager)
        if (entry.path().extension() == ".json" && entry.path().stem() != "TestPanel" &&
            entry.path().stem() != "MessagePanel")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A country of each language of the text table (its currency and its CJK face come with it).
const std::pair<const char*, const char*> Languages[] = {
    {"zh", "CN"}, {"en", "US"}, {"ja", "JP"}, {"pt", "BR"},  {"ko", "KR"}, {"de", "DE"},
    {"fr", "FR"}, {"id", "ID"}, {"ru", "RU"}, {"bn", "BD"},  {"ne", "NP"}, {"ar", "SA"},
    {"ur", "PK"}, {"es", "MX"}, {"hi", "IN"}, {"fil", "PH"},
};

constexpr int ReadableSize = 20;  // design pixels: nothing that a player must read is drawn smaller

std::string PathOf(const engine::Node& n, const engine::Node& root) {
    std::string path = n.Name();
    for (const engine::Node* p = n.Parent(); p && p != &root; p = p->Parent())
        path = p->Name() + "/" + path;
    return path;
}

class PanelTemplates : public ScreenFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(PanelTemplates, BuildsAndEveryReferenceBinds) {
    engine::LogCapture log;
    const engine::Node* source = engine::Templates::Load("panels/" + GetParam());
    ASSERT_NE(source, nullptr);
    auto tree = engine::Node::CloneTree(*source);
    EXPECT_NE(tree->GetComponent<BasePanel>(), nullptr) << "the root carries no panel";
    tree->Visit([&](engine::Node& n) {
        for (auto& c : n.Components())
            for (auto& [field, path] : c->RefPaths) {
                engine::TemplateRefs refs(*c);
                EXPECT_NE(refs.GetNode(field), nullptr)
                    << PathOf(n, *tree) << ": " << field << " -> " << path;
            }
    });
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_P(PanelTemplates, EveryLabelHoldsItsTextInEveryLanguage) {
    const std::string panel = GetParam();
    for (auto [language, country] : Languages) {
        SCOPED_TRACE(std::string(language) + " " + country);
        SetCountry(country, language);
        User().Level = 3;             // the most words: level 3 texts, the withdrawal hint
        if (panel == "GuidePanel") {  // the tutorial runs on the first levels only
            User().Level = 1;
            User().GuideIndex = 0;
        }
        User().Gold = 123456.78f;
        User().Coin = 98765;
        StartGame(panel != "MainPanel");
        std::string error;
        if (panel == "MainPanel") {
            ASSERT_NE(ui->ShowPanel("MainPanel"), nullptr);
        } else if (!ui->IsOpen(panel)) {  // (the main screen opens the tutorial itself)
            ASSERT_TRUE(PanelOpeners::Open(panel, PanelOpeners::SampleArg(panel), error)) << error;
        }
        Seconds(0.6);  // opened and laid out
        ASSERT_TRUE(ui->IsOpen(panel));
        engine::Node* root = ui->GetUIPanel(panel)->GetNode();
        root->Visit([&](engine::Node& n) {
            auto* label = n.GetComponent<engine::Label>();
            if (!label || !n.ActiveInHierarchy() || label->Text.empty()) return;
            auto rendered = label->Rendered();
            if (!rendered) return;
            const engine::Rect box = n.LocalRect();
            const auto& layout = rendered->Layout;
            const std::string where = PathOf(n, *root) + " \"" + label->Text + "\"";
            // (a pixel or two of anti-aliasing at the edge is not an overflow)
            EXPECT_LE(layout.Width, box.W + 3) << where << " is wider than its box";
            EXPECT_LE(layout.Height, box.H + 3) << where << " is taller than its box";
            EXPECT_GE(label->AppliedFontSize(), std::min(ReadableSize, label->FontSize))
                << where << " is too small";
        });
        EndGame();
    }
}

using PanelOpenersTest = ScreenFixture;

TEST_F(PanelOpenersTest, ANameThatIsNoPanelIsRefusedWithTheNamesThatAre) {
    std::vector<std::string> panels = PanelNames();
    panels.push_back("MessagePanel");
    std::sort(panels.begin(), panels.end());
    EXPECT_EQ(PanelOpeners::Names(), panels) << "the developers' test panel is none of the game's";

    StartGame();
    for (const char* wrong : {"Nope", "TestPanel", "mainpanel"}) {
        SCOPED_TRACE(wrong);
        std::string error;
        EXPECT_FALSE(PanelOpeners::Open(wrong, "", error));
        EXPECT_EQ(error.rfind(std::string("no panel ") + wrong + "; the panels are:", 0), 0u) << error;
        for (const auto& panel : panels)
            EXPECT_NE(error.find(" " + panel), std::string::npos) << panel << " missing from: " << error;
        EXPECT_FALSE(ui->IsOpen(wrong));
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelTemplates, ::testing::ValuesIn(PanelNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace screentest
