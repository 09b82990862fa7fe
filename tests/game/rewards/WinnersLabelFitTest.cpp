// The winner lines and the ranking rows hold their texts in every language: the widest names,
// levels and amounts the service sends, in the ticker, a strip, the winners list and the
// ranking, each inside its box at a readable size.
#include "WinnersFixture.h"

#include "game/rewards/PMD.h"
#include "game/rewards/RankingPanel.h"
#include "game/screens/DaoJuGetPanel.h"

namespace screentest {
namespace {

struct Language {
    const char* Code;
    const char* Country;
};
const Language Languages[] = {
    {"zh", "CN"}, {"en", "US"}, {"ja", "JP"}, {"pt", "BR"},  {"ko", "KR"}, {"de", "DE"},
    {"fr", "FR"}, {"id", "ID"}, {"ru", "RU"}, {"bn", "BD"},  {"ne", "NP"}, {"ar", "SA"},
    {"ur", "PK"}, {"es", "MX"}, {"hi", "IN"}, {"fil", "PH"},
};

class WinnersLabelFit : public WinnersFixture, public ::testing::WithParamInterface<Language> {
protected:
    // Every shown label under `root` holds its text (a pixel or two of anti-aliasing aside).
    static void ExpectLabelsFit(engine::Node* root, const std::string& where) {
        ASSERT_NE(root, nullptr) << where;
        int checked = 0;
        root->Visit([&](engine::Node& n) {
            auto* label = n.GetComponent<engine::Label>();
            if (!label || !n.ActiveInHierarchy() || label->Text.empty()) return;
            auto rendered = label->Rendered();
            if (!rendered) return;
            ++checked;
            const engine::Rect box = n.LocalRect();
            const std::string what = where + "/" + n.Name() + " \"" + label->Text + "\"";
            EXPECT_LE(rendered->Layout.Width, box.W + 3) << what << " is wider than its box";
            EXPECT_LE(rendered->Layout.Height, box.H + 3) << what << " is taller than its box";
            EXPECT_GE(label->AppliedFontSize(), std::min(20, label->FontSize)) << what << " is too small";
        });
        EXPECT_GT(checked, 0) << where << " shows no text";
    }
};

TEST_P(WinnersLabelFit, WinnerLinesAndRankingRowsFitTheirBoxes) {
    SetCountry(GetParam().Country, GetParam().Code);
    User().Level = 3;  // the later line text
    User().RankingNames.assign(20, "WW88");
    Start();
    std::vector<PMDS2CData> wide(20, PMDS2CData{"player _WW88", "999", "9999.99"});
    context->AnswerWinners(wide);
    auto ranking = std::make_shared<RankingS2C>();
    ranking->bizCode = "SUC-CODE";
    ranking->bizResp = std::vector<std::string>(20, "999_99999.99");
    ranking->Init();
    context->Ranked = ranking;

    ExpectLabelsFit(Ticker()->GetNode(), "PMDPro");
    auto* offer = ui->ShowPanel("DaoJuGetPanel", std::any(DaoJuGetPanel::Args{0}));
    ASSERT_NE(offer, nullptr);
    PMD* strip = PMD::PlaceAt(offer->GetNode()->Find("main/PMDPos"));
    ASSERT_NE(strip, nullptr);
    ExpectLabelsFit(strip->GetNode(), "PMD");
    ui->HidePanel("DaoJuGetPanel");
    ASSERT_NE(ui->ShowPanel("PMDPanel"), nullptr);
    Frames(1);
    ExpectLabelsFit(ui->GetUIPanel("PMDPanel")->GetNode()->Find("main/List"), "PMDPanel");
    ui->HidePanel("PMDPanel");
    ASSERT_NE(ui->ShowPanel("RankingPanel"), nullptr);
    Frames(1);
    ExpectLabelsFit(ui->GetUIPanel("RankingPanel")->GetNode()->Find("main/List"), "RankingPanel");
}

INSTANTIATE_TEST_SUITE_P(Languages, WinnersLabelFit, ::testing::ValuesIn(Languages),
                         [](const auto& info) { return std::string(info.param.Code); });

}  // namespace
}  // namespace screentest
