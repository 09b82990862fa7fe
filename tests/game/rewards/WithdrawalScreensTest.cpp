// The withdrawal screens in the real UI scene, with a context whose service answers when the
// test says so: what an answer does (accepted, refused, none), one request at a time whichever
// screen sends it, answers that arrive after their panel closed, what the entry and the other
// method keep at once, and the statistics block in every language.
#include "../screens/ScreenFixture.h"

#include "game/net/GoldGetS2C.h"
#include "game/net/GoldRewardS2C.h"
#include "game/rewards/GoldWithdrawal.h"
#include "game/rewards/PMD.h"
#include "game/rewards/UserInfoPanel.h"
#include "game/screens/GameScreenContext.h"
#include "game/screens/MainPanel.h"
#include "game/screens/ScreenHub.h"

#include "engine/scene/Node.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextInput.h"

#include <memory>
#include <vector>

namespace screentest {
namespace {

// The game's own context, but the withdrawal and statistics answers wait for the test.
class HeldAnswers : public GameScreenContext {
public:
    std::vector<std::function<void(std::shared_ptr<GoldGetS2C>)>> Withdrawals;
    std::vector<std::function<void(std::shared_ptr<GoldRewardS2C>)>> Figures;
    void GoldGet(std::function<void(std::shared_ptr<GoldGetS2C>)> done) override {
        Withdrawals.push_back(std::move(done));
    }
    void GoldRewardInfo(std::function<void(std::shared_ptr<GoldRewardS2C>)> done) override {
        Figures.push_back(std::move(done));
    }
    std::string PhoneAreaNumber() override { return "1"; }
};

std::shared_ptr<GoldGetS2C> Answer(std::optional<std::string> bizResp) {
    auto a = std::make_shared<GoldGetS2C>();
    a->bizCode = bizResp ? "SUC-CODE" : "ERR-GOLD";
    a->bizResp = std::move(bizResp);
    return a;
}

class WithdrawalScreens : public ScreenFixture {
protected:
    void Start() {
        StartGame();
        ScreenHub* hub = ScreenHub::Instance();
        ASSERT_NE(hub, nullptr);
        hub->Bind(service);
    }
    void Tap(const std::string& panel, const std::string& path) {
        engine::Node* n = ui->GetUIPanel(panel)->GetNode()->Find(path);
        ASSERT_NE(n, nullptr) << path;
        n->GetComponent<engine::Button>()->Click();
        Seconds(0.3);  // past the click guard
    }
    std::vector<int> Tips() {
        std::vector<int> ids;
        for (auto& t : ui->PopTips())
            ids.push_back(t.Id);
        return ids;
    }
    // The record as the store holds it now (what a kill would leave), read beside the game's
    // own store in the fixture's data folder.
    nlohmann::json Stored() {
        engine::SettingsStore store;
        EXPECT_TRUE(store.OpenInDir(std::filesystem::temp_directory_path() /
                                    ("shelfmatch-screens-" + std::to_string(getpid()))));
        return nlohmann::json::parse(store.GetString(UserManager::StoreKey, "{}"));
    }
    static UserInfo Payee(std::string name, std::string number) {
        UserInfo p;
        p.Name = std::move(name);
        p.Number = std::move(number);
        p.GetType = 1;
        return p;
    }
    void HidePanels(std::initializer_list<const char*> names) {
        for (const char* name : names)
            ui->HidePanel(name);
    }
    std::shared_ptr<HeldAnswers> service = std::make_shared<HeldAnswers>();
};

TEST_F(WithdrawalScreens, AnAcceptedWithdrawalZeroesTheGoldAtOnceAndARefusalKeepsIt) {
    User().Gold = 120.5f;
    User().UserInfo = Payee("Ann Lee", "5550100");
    Start();
    ASSERT_NE(ui->ShowPanel("UserInfoSurePanel"), nullptr);
    Seconds(0.5);

    // Refused ("1"), refused without a payload, no answer at all: pop tip 2, nothing changes.
    for (auto answer : {Answer(std::string("1")), Answer(std::nullopt), std::shared_ptr<GoldGetS2C>()}) {
        Tap("UserInfoSurePanel", "main/GetBtn");
        ASSERT_EQ(service->Withdrawals.size(), 1u);
        service->Withdrawals.front()(answer);
        service->Withdrawals.clear();
        Frames(1);
        EXPECT_EQ(Tips(), std::vector<int>{2});
        EXPECT_FLOAT_EQ(User().Gold, 120.5f);
        EXPECT_FALSE(ui->IsOpen("GoldGetSuccessPanel"));
        Seconds(1.2);  // the tip goes
    }

    Tap("UserInfoSurePanel", "main/GetBtn");
    ASSERT_EQ(service->Withdrawals.size(), 1u);
    service->Withdrawals.front()(Answer(std::string("0")));
    Seconds(0.5);
    EXPECT_FLOAT_EQ(User().Gold, 0);
    EXPECT_FLOAT_EQ(Stored()["Gold"].get<float>(), 0) << "kept at once, not at the next save";
    EXPECT_TRUE(ui->IsOpen("GoldGetSuccessPanel"));
    EXPECT_TRUE(ui->IsOpen("UserInfoSurePanel")) << "the confirmation stays under it";
    auto* success = ui->GetUIPanel("GoldGetSuccessPanel")->GetNode();
    EXPECT_EQ(success->Find("main/Count")->GetComponent<engine::Label>()->Text, "$120.50")
        << "the amount that was asked for";
    auto* main = dynamic_cast<MainPanel*>(ui->GetUIPanel("MainPanel"));
    EXPECT_EQ(main->GoldText->Text, "$0.00");
    EXPECT_TRUE(Tips().empty());
}

TEST_F(WithdrawalScreens, OneRequestAtATimeWhicheverScreenSendsIt) {
    User().Gold = 120.5f;
    User().UserInfo = Payee("Ann Lee", "5550100");
    Start();
    ASSERT_NE(ui->ShowPanel("UserInfoSurePanel"), nullptr);
    Seconds(0.5);
    Tap("UserInfoSurePanel", "main/GetBtn");
    Tap("UserInfoSurePanel", "main/GetBtn");  // a second tap after the click guard
    EXPECT_EQ(service->Withdrawals.size(), 1u);
    EXPECT_TRUE(GoldWithdrawal::InFlight());

    // The withdrawal screen, opened meanwhile, sends nothing either, and still closes.
    ASSERT_NE(ui->ShowPanel("GoldGetPanel"), nullptr);
    Seconds(0.5);
    Tap("GoldGetPanel", "main/GoldGetBtn");
    EXPECT_EQ(service->Withdrawals.size(), 1u);
    EXPECT_FALSE(ui->IsOpen("GoldGetPanel"));

    // The answer comes after both senders have gone: it is handled all the same.
    HidePanels({"UserInfoSurePanel"});
    service->Withdrawals.front()(Answer(std::string("0")));
    Frames(2);
    EXPECT_FALSE(GoldWithdrawal::InFlight());
    EXPECT_FLOAT_EQ(User().Gold, 0);
    EXPECT_TRUE(ui->IsOpen("GoldGetSuccessPanel"));

    // Answered: the next tap asks again (and the service refuses what it already paid).
    ASSERT_NE(ui->ShowPanel("UserInfoSurePanel"), nullptr);
    Seconds(0.5);
    Tap("UserInfoSurePanel", "main/GetBtn");
    EXPECT_EQ(service->Withdrawals.size(), 2u);
}

TEST_F(WithdrawalScreens, TheWithdrawalScreenAsksForAPayeeFirst) {
    User().Gold = 50;
    Start();
    ASSERT_NE(ui->ShowPanel("GoldGetPanel"), nullptr);
    Seconds(0.5);
    Tap("GoldGetPanel", "main/GoldGetBtn");
    Seconds(0.3);
    EXPECT_TRUE(service->Withdrawals.empty());
    EXPECT_TRUE(ui->IsOpen("UserInfoPanel"));
    EXPECT_FALSE(ui->IsOpen("GoldGetPanel"));
}

TEST_F(WithdrawalScreens, TheEntryAndTheOtherMethodKeepWhatWasTypedAtOnce) {
    UserInfo earlier;
    earlier.OtherInfo = "bank 1234 5678";
    User().UserInfo = earlier;
    Start();
    ASSERT_NE(ui->ShowPanel("UserInfoPanel"), nullptr);
    Seconds(0.5);
    auto* entry = dynamic_cast<UserInfoPanel*>(ui->GetUIPanel("UserInfoPanel"));
    entry->Toggles[2]->SetIsOn(true);  // US: the third channel pays to a phone and needs a name
    EXPECT_EQ(entry->GetType(), 2);
    entry->InputName->SetText("Ann Lee");
    entry->InputNumber->SetText("5550100");
    Tap("UserInfoPanel", "main/GetBtn");
    auto stored = Stored()["UserInfo"];
    EXPECT_EQ(stored["Name"], "Ann Lee");
    EXPECT_EQ(stored["Number"], "5550100");
    EXPECT_EQ(stored["GetType"], 2);
    EXPECT_EQ(stored["OtherInfo"], "") << "the earlier details go with the new payee";
    EXPECT_TRUE(ui->IsOpen("UserInfoSurePanel"));

    HidePanels({"UserInfoSurePanel"});
    ASSERT_NE(ui->ShowPanel("UserInfoPanel"), nullptr);
    ASSERT_NE(ui->ShowPanel("ChannelInfoPanel"), nullptr);
    Seconds(0.5);
    auto* info = ui->GetUIPanel("ChannelInfoPanel")
                     ->GetNode()
                     ->Find("main/InputInfo")
                     ->GetComponent<engine::TextInput>();
    info->SetText("1234");
    Tap("ChannelInfoPanel", "main/GetBtn");
    EXPECT_EQ(Tips(), std::vector<int>{120});
    info->SetText("PayMe 12345");
    Tap("ChannelInfoPanel", "main/GetBtn");
    stored = Stored()["UserInfo"];
    EXPECT_EQ(stored["OtherInfo"], "PayMe 12345") << "kept at once, not at the next save";
    EXPECT_EQ(stored["Name"], "Ann Lee") << "the other fields stay as they were";
    EXPECT_FALSE(ui->IsOpen("UserInfoPanel")) << "the entry is removed at once";
    EXPECT_TRUE(ui->IsOpen("UserInfoSurePanel"));
}

// The cards' pictures carry no words: what each says comes from the text table.
TEST_F(WithdrawalScreens, TheChannelCardsSayTheirChannelInThePlayersLanguage) {
    auto text = [](engine::Node* card, const char* label) -> std::string {
        engine::Node* n = card ? card->Find(label) : nullptr;
        if (!n || !n->ActiveInHierarchy()) return "-";
        return n->GetComponent<engine::Label>()->Text;
    };
    struct Case {
        const char *Country, *Language;
        std::vector<std::pair<std::string, std::string>> Cards;  // shown cards, in order
    };
    const Case cases[] = {
        {"US", "en", {{"E-mail pay", "Option 1"}, {"Mobile pay", "Option 2"}, {"Mobile pay", "Option 3"}}},
        {"SA", "ar", {{"عبر الجوال", "الخيار 1"}}},
        {"JP", "ja", {{"携帯で受取", "方法1"}, {"携帯で受取", "方法2"}}},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Country);
        SetCountry(c.Country, c.Language);
        ASSERT_NE(ui->ShowPanel("UserInfoPanel"), nullptr);
        auto* entry = dynamic_cast<UserInfoPanel*>(ui->GetUIPanel("UserInfoPanel"));
        std::vector<std::pair<std::string, std::string>> shown;
        for (auto& toggle : entry->Toggles)
            if (toggle->GetNode()->ActiveSelf()) {
                engine::Node* card = toggle->GetNode()->Find("Background");
                shown.emplace_back(text(card, "Caption"), text(card, "Number"));
            }
        EXPECT_EQ(shown, c.Cards);
        HidePanels({"UserInfoPanel"});
    }

    // Details for another method: its card, with no number.
    SetCountry("US", "en");
    UserInfo other;
    other.OtherInfo = "bank 1234 5678";
    User().UserInfo = other;
    ASSERT_NE(ui->ShowPanel("UserInfoSurePanel"), nullptr);
    engine::Node* card = ui->GetUIPanel("UserInfoSurePanel")->GetNode()->Find("main/ChannelPicture");
    EXPECT_EQ(text(card, "Caption"), "Other method");
    EXPECT_EQ(text(card, "Number"), "-");
}

TEST_F(WithdrawalScreens, TheStatisticsShowWhenTheyArriveAndNotAfterThePanelHasGone) {
    User().Level = 3;
    Start();
    ASSERT_NE(ui->ShowPanel("GoldGetPanel"), nullptr);
    Seconds(0.5);
    engine::Node* block = ui->GetUIPanel("GoldGetPanel")->GetNode()->Find("main/PlayerData");
    ASSERT_EQ(service->Figures.size(), 1u);
    EXPECT_FALSE(block->ActiveSelf()) << "hidden until the figures come";
    auto figures = std::make_shared<GoldRewardS2C>();
    figures->bizResp.emplace();
    figures->bizResp->drawNums = 4;
    figures->bizResp->mkCount = "57";
    figures->bizResp->mkShow = "12.5";
    service->Figures.front()(figures);
    EXPECT_TRUE(block->ActiveSelf());
    EXPECT_EQ(block->Find("Figure1/PassCount")->GetComponent<engine::Label>()->Text, "4");
    EXPECT_EQ(block->Find("Figure2/ChallengeTimes")->GetComponent<engine::Label>()->Text, "57");
    EXPECT_EQ(block->Find("Figure3/GoldGetCount")->GetComponent<engine::Label>()->Text, "$12.50");
    EXPECT_EQ(block->Find("Time")->GetComponent<engine::Label>()->Text.rfind("Withdrawal statistics(", 0),
              0u);
    // The winner lines start running in the block with the figures.
    PMD* strip = nullptr;
    block->Find("PMDPos")->Visit([&](engine::Node& n) {
        if (!strip) strip = n.GetComponent<PMD>();
    });
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->IsStarted());

    // The revive offer's block asks too; its panel goes before the answer comes.
    ASSERT_NE(ui->ShowPanel("RevivePanel"), nullptr);
    Seconds(0.5);
    ASSERT_EQ(service->Figures.size(), 2u);
    HidePanels({"RevivePanel"});
    Frames(1);
    service->Figures.back()(figures);  // nothing to show it in; nothing happens
    Frames(1);
    EXPECT_FALSE(ui->IsOpen("RevivePanel"));
}

// The figures at their widest in every language, on both panels that carry the block.
TEST_F(WithdrawalScreens, TheStatisticsBlockHoldsItsTextInEveryLanguage) {
    const char* countries[] = {"CN", "US", "JP", "BR", "KR", "DE", "FR", "ID",
                               "RU", "BD", "NP", "SA", "PK", "MX", "IN", "PH"};
    const char* languages[] = {"zh", "en", "ja", "pt", "ko", "de", "fr", "id",
                               "ru", "bn", "ne", "ar", "ur", "es", "hi", "fil"};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(languages[i]);
        SetCountry(countries[i], languages[i]);
        User().Level = 1;  // the longer heading
        service = std::make_shared<HeldAnswers>();
        Start();
        for (const char* panel : {"GoldGetPanel", "RevivePanel"}) {
            ASSERT_NE(ui->ShowPanel(panel), nullptr);
            Seconds(0.5);
            auto figures = std::make_shared<GoldRewardS2C>();
            figures->bizResp.emplace();
            figures->bizResp->drawNums = 123456;
            figures->bizResp->mkCount = "1234567";
            figures->bizResp->mkShow = "123456.78";
            ASSERT_FALSE(service->Figures.empty());
            service->Figures.back()(figures);
            engine::Node* block = ui->GetUIPanel(panel)->GetNode()->Find("main/PlayerData");
            ASSERT_TRUE(block->ActiveSelf());
            block->Visit([&](engine::Node& n) {
                auto* label = n.GetComponent<engine::Label>();
                if (!label || !n.ActiveInHierarchy() || label->Text.empty() || !label->Rendered()) return;
                const auto& layout = label->Rendered()->Layout;
                EXPECT_LE(layout.Width, n.LocalRect().W + 3) << n.Name() << " \"" << label->Text << "\"";
                EXPECT_GE(label->AppliedFontSize(), std::min(20, label->FontSize)) << n.Name();
            });
            HidePanels({panel});
        }
        EndGame();
    }
}

}  // namespace
}  // namespace screentest
