// Button wiring, the press animation, flying icons, grey-out, gold amounts and the widgets
// that set themselves up when they start.
#include "UiFixture.h"

#include "game/player/UserManager.h"
#include "game/ui/ResourceManager.h"

#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {

using uitest::UiFixture;

// Nodes are not made in a SetUp; each test adds what it needs. A test that counts sounds has to
// call Sounds first, because the clips are counted as children of the holder it returns.
class UIUtilTest : public UiFixture {
protected:
    engine::Node* Button(const char* name = "Btn", float y = 0) {
        return Add(std::string(R"({"name": ")") + name + R"(", "size": [320, 140], "pos": [0, )" +
                       std::to_string(y) + R"(], "components": [{"type": "Image"}, {"type": "Button"}]})",
                   ui->PanelCanvas.Get());
    }
    // Where sounds go: the audio manager's holder, as the scene provides it.
    engine::Node* Sounds() {
        engine::Node* holder = Scene()->CreateChild(AudioManager::HolderName);
        AudioManager::Instance().Init();
        return holder;
    }
    // Looks at direct children, not deeper ones, and matches the start of the name, so "Icon" also
    // counts names that merely begin with it. Destroyed nodes can still be in the child list, so
    // they are skipped to count what has really gone.
    static int CountNamed(engine::Node* parent, std::string_view prefix) {
        int n = 0;
        for (const auto& c : parent->Children())
            if (!c->IsDestroyed() && c->Name().rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

// The waits bracket the mask time: a tap 0.1 s after the first is swallowed, and one another 0.2 s
// later gets through. Changing the mask time outside that window breaks this test.
TEST_F(UIUtilTest, ADoubleTapWithinTheMaskTimeRunsTheActionOnce) {
    engine::Node* sounds = Sounds();
    engine::Node* node = Button();
    auto* button = node->GetComponent<engine::Button>();
    int runs = 0, earlier = 0;
    std::vector<int> maskAtAction;
    // Added directly on the button before the wiring, so that a count of 0 after the tap proves
    // AddListener cleared the older listener.
    button->AddListener([&] { ++earlier; });
    UIUtil::AddListener(button, [&] {
        ++runs;
        // The mask count is sampled inside the action, because after the tap has returned nothing
        // would tell whether the mask came before or after the action.
        maskAtAction.push_back(ui->ShowMaskCount());
    });
    Tap(node);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(earlier, 0) << "the wiring replaces what was there";
    EXPECT_EQ(maskAtAction, std::vector<int>{1}) << "the mask is up before the action runs";
    EXPECT_EQ(CountNamed(sounds, "audio-Click_Button"), 1) << "and the click sounds";
    Seconds(0.1);
    Tap(node);
    EXPECT_EQ(runs, 1) << "the second tap of a double tap hits the mask";
    Seconds(0.2);
    Tap(node);
    EXPECT_EQ(runs, 2);

    // Wired again (a claimed task row): still one listener, a second press animation.
    UIUtil::AddListener(
        button, [&] { runs += 10; }, true, "Click_Goods");
    // Lets the mask raised by the third tap run out, or the next tap would be swallowed too.
    Seconds(0.3);
    Tap(node);
    // 2 from before plus 10 from the new action. If the first wiring had survived, its ++runs
    // would make it 13.
    EXPECT_EQ(runs, 12);
    EXPECT_EQ(CountNamed(sounds, "audio-Click_Goods"), 1);
    std::vector<ButtonHander*> handers;
    node->GetComponentsInChildren(handers);
    // One ButtonHander is added per wiring call and none is reused, so code that rewires a button
    // repeatedly collects them.
    EXPECT_EQ(handers.size(), 2u);

    // A null action is accepted, and false as the third argument leaves the press animation
    // component off.
    UIUtil::AddListener(Button("Plain", 300)->GetComponent<engine::Button>(), nullptr, false);
    EXPECT_EQ(ui->PanelCanvas->Find("Plain")->GetComponent<ButtonHander>(), nullptr);
}

// The press shrinks from 1 to 0.85 over 0.2 s and the release grows back over 0.15 s, both in
// fixed steps of 0.02 s. Four press steps are 0.08 s, or 0.4 of the way: 1 - 0.15 * 0.4 = 0.94,
// which is where the release must begin.
TEST_F(UIUtilTest, AQuickReleaseGrowsBackFromTheScaleReachedSoFar) {
    engine::Node* node = Button();
    UIUtil::AddListener(node->GetComponent<engine::Button>(), nullptr);
    auto& events = engine::EventSystem::Instance();
    const engine::Vec2 at = ScreenCentre(node);

    events.PointerDown(at);
    Frames(1);  // pressed: the scale routine starts at 1
    Frames(4);  // four steps of the fixed 0.02 s: 1 - 0.15 * 0.4
    EXPECT_NEAR(node->LocalScale().X, 0.94f, 1e-4);
    events.PointerUp(at);
    // The first frame after the release starts the grow routine without moving the scale, just as
    // the first frame of the press did.
    Frames(1);
    EXPECT_NEAR(node->LocalScale().X, 0.94f, 1e-4) << "not from the fully pressed 0.85";
    Frames(1);
    // One step of 0.02 s out of 0.15 s covers the missing 0.06: 0.94 + 0.008 = 0.948.
    EXPECT_NEAR(node->LocalScale().X, 0.94f + 0.06f * 0.02f / 0.15f, 1e-4);
    // Growing back takes 7.5 steps and one is done, so ten more frames run past the end. The scale
    // must then stop at exactly 1 without overshooting.
    Frames(10);
    EXPECT_FLOAT_EQ(node->LocalScale().X, 1);
    EXPECT_FLOAT_EQ(node->LocalScale().Y, 1) << "uniform";

    // A full press reaches 0.85, stepping by the fixed step whatever the frame time.
    Seconds(0.3);
    events.PointerDown(at);
    // Three frames of 0.1 s: the first starts the routine and the other two step it, 0.04 s of 0.2
    // s, which gives 0.97. Stepping by frame time would already have reached 0.85.
    engine::FrameLoop::Instance().RunFrames(3, 0.1f);
    EXPECT_NEAR(node->LocalScale().X, 1 - 0.15f * 0.2f, 1e-4) << "two steps of 0.02 s, not 0.2 s of frames";
    // Together with the two steps above this makes 14, or 0.28 s, well past the 0.2 s press, so
    // the scale has to hold at 0.85.
    Frames(12);
    EXPECT_FLOAT_EQ(node->LocalScale().X, 0.85f);
    // Leaving the enabled state puts the button back as it was.
    node->SetActive(false);
    EXPECT_FLOAT_EQ(node->LocalScale().X, 1);
    // The pointer is still down from the press above. Releasing it over the inactive button ends
    // the press, and the frames after it run with the button switched off.
    events.PointerUp(at);
    Frames(2);
}

TEST_F(UIUtilTest, SetGrayGreysEveryPictureOfTheActiveSubtree) {
    // The tree has one node for each case: a picture on the root, one on an active child, one on
    // an inactive child, and a child with a label but no picture.
    engine::Node* root = Add(
        R"({"name": "Card", "size": [400, 400], "components": [{"type": "Image", "sprite": "Atlas/UI/btn_red", "imageType": "Sliced"}],
        "children": [
          {"name": "Shown", "size": [100, 100], "components": [{"type": "Image"}]},
          {"name": "Hidden", "active": false, "components": [{"type": "Image"}]},
          {"name": "Text", "components": [{"type": "Label", "text": "x"}]}]})",
        ui->PanelCanvas.Get());
    // An empty path stands for the root itself, which is not looked up with Find.
    auto image = [&](const char* path) {
        return (*path ? root->Find(path) : root)->GetComponent<engine::Image>();
    };
    UIUtil::SetGray(root, true);
    EXPECT_TRUE(image("")->IsGrey());
    EXPECT_TRUE(image("Shown")->IsGrey());
    EXPECT_FALSE(image("Hidden")->IsGrey());
    // The label sits in the active subtree but is not an Image, so it keeps having no material.
    EXPECT_EQ(root->Find("Text")->GetComponent<engine::Label>()->GetMaterial(), nullptr);
    EXPECT_EQ(image("")->GetMaterial()->Name, "Materials/GrayMaterial");

    auto renderer = engine::Renderer::CreateOffscreen();
    renderer->Render(*Scene());
    Uint8 px[4];
    // A point 150 right of the middle of the 1080 x 1920 picture. The card reaches 200 to each
    // side and its child "Shown" only 50, so this reads the card's own red sprite.
    SDL_Rect at{540 + 150, 960, 1, 1};
    SDL_RenderReadPixels(renderer->Sdl(), &at, SDL_PIXELFORMAT_RGBA32, px, 4);
    // Grey means equal channels. A sprite still drawn red would have px[0] far above the others;
    // the 2 allows for rounding.
    EXPECT_NEAR(px[0], px[1], 2) << "red drawn grey";
    EXPECT_NEAR(px[1], px[2], 2);

    UIUtil::SetGray(root, false);
    EXPECT_FALSE(image("")->IsGrey());
    EXPECT_FALSE(image("Shown")->IsGrey());
}

// Amounts come in as text and leave with the symbol, grouping and decimals of the culture. The
// table covers symbols before and after the number, Indian grouping (1,23,456), and currencies
// without decimals, where 1234.5 becomes 1,235. The last row shows rounding to one decimal before
// two are printed: 123456.78 gives 123,456.80.
TEST_F(UIUtilTest, GoldIsShownInTheCurrencyOfTheCulture) {
    struct Case {
        const char* Gold;
        const char* Culture;
        const char* Shown;
    };
    const Case cases[] = {
        {"1234.5", "hi-IN", "₹1,234.50"},
        {"123456", "hi-IN", "₹1,23,456.00"},
        {"0", "en-US", "$0.00"},
        {"0", "ko-KR", "₩0"},
        {"1234.5", "ja-JP", "￥1,235"},
        {"1234.5", "de-DE", "1.234,50€"},
        {"123456", "ru-RU", "123\u00A0456,00₽"},
        {"1234.5", "ar-SA", "ر.س.\u200F1,234.50"},
        {"1234.5", "th-TH", "฿1,234.50"},
        {"123456.78", "en-US", "$123,456.80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIUtil::GoldFormat(c.Gold, c.Culture), c.Shown) << c.Gold << " " << c.Culture;
}

// A call without a code reads CountryLanguageCode when no culture is kept yet, and later changes
// to that field have no effect. An explicit code is used and also becomes the kept culture for the
// calls after it.
TEST_F(UIUtilTest, TheCultureIsKeptForCallsWithoutACode) {
    UserManager::Instance().CountryLanguageCode = "bn-BD";
    EXPECT_EQ(UIUtil::GoldFormat("123456"), "৳1,23,456.00");
    UserManager::Instance().CountryLanguageCode = "en-US";
    EXPECT_EQ(UIUtil::GoldFormat("1"), "৳1.00") << "kept from the first call";
    EXPECT_EQ(UIUtil::GoldFormat("1", "pt-BR"), "R$1,00");
    EXPECT_EQ(UIUtil::GoldFormat("2"), "R$2,00") << "an explicit code replaces the kept culture";
}

TEST_F(UIUtilTest, TheKeptCultureGoesWithTheManagersReset) {
    UserManager::Instance().CountryLanguageCode = "bn-BD";
    EXPECT_EQ(UIUtil::GoldFormat("1"), "৳1.00");
    // A fresh process state, as every test starts from: no culture of the last one survives it.
    game::SingletonRegistry::ResetAll();
    UserManager::Instance().CountryLanguageCode = "pt-BR";
    EXPECT_EQ(UIUtil::GoldFormat("1"), "R$1,00");
    // The second round matters: if the kept culture were cleared on the first reset only, pt-BR
    // would survive here and print R$1,00.
    game::SingletonRegistry::ResetAll();
    UserManager::Instance().CountryLanguageCode = "en-US";
    EXPECT_EQ(UIUtil::GoldFormat("1"), "$1.00") << "and again after the next reset";
}

// Two failures with the same outcome: a culture that is not known and an amount that is not a
// number. Either way the text comes back unchanged and an error is logged, so the player still
// sees a value.
TEST_F(UIUtilTest, WhatCannotBeFormattedIsShownAsItCame) {
    engine::LogCapture log;
    UserManager::Instance().CountryLanguageCode = "zh-TH";  // a country outside the table
    EXPECT_EQ(UIUtil::GoldFormat("12.5"), "12.5");
    EXPECT_EQ(UIUtil::GoldFormat("12.5"), "12.5") << "every time: nothing was kept";
    // One error for each call: the failed culture was not kept, so the second call looked it up
    // again.
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.HasError("zh-TH"));
    EXPECT_EQ(UIUtil::GoldFormat("lots", "en-US"), "lots");
    EXPECT_TRUE(log.HasError("\"lots\""));
}

// The first gold and first coin land together at 1.0 s, after 0.5 s of waiting and 0.5 s of
// flight, and the next pairs follow at about 0.1 s intervals. The checks fall between landings, at
// 0.99, 1.04, 1.14 and 1.24 s, and find 6, 4, 2 and 0 icons.
TEST_F(UIUtilTest, FlyingIconsBurstAroundTheirStartAndLandOneAfterAnother) {
    engine::Node* sounds = Sounds();
    ASSERT_NE(ui->ShowPanel("MainPanel"), nullptr);
    engine::Node* goldIcon = ui->PanelCanvas->Find("MainPanel/Top/Gold/Icon");
    engine::Node* coinIcon = ui->PanelCanvas->Find("MainPanel/Top/Coin/Icon");
    engine::Node* from =
        Add(R"({"name": "Reward", "size": [10, 10], "pos": [0, -200]})", ui->PanelCanvas.Get());
    engine::Node* top = ui->TopCanvas.Get();

    // The count of 3 applies to each kind, so six icons appear. 0.5 scales both the icons and the
    // radius of the burst.
    UIUtil::FlyCoin(from, from, goldIcon, coinIcon, 0.5f, true, 3);
    EXPECT_EQ(CountNamed(sounds, "audio-GetCoin"), 1);
    std::vector<engine::Node*> icons;
    // Collected before any frame runs, while the icons are still at their burst positions. The
    // scale check below relies on their order: three gold, then three coins.
    for (const auto& c : top->Children())
        if (c->Name() == "Icon") icons.push_back(c.get());
    ASSERT_EQ(icons.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        engine::Node* icon = icons[static_cast<std::size_t>(i)];
        EXPECT_TRUE(icon->ActiveSelf());
        const float distance = engine::Vec3::Distance(icon->WorldPosition(), from->WorldPosition());
        // The burst radius is 4.5 world units times the scale, here 2.25, with a little room for
        // float error.
        EXPECT_LE(distance, 4.5f * 0.5f + 1e-3f);
        EXPECT_FLOAT_EQ(icon->LocalScale().X, i < 3 ? 0.5f : 0.6f) << "coins fly a fifth larger";
    }

    Seconds(0.99);
    EXPECT_EQ(CountNamed(top, "Icon"), 6) << "the first leaves after 0.5 s and flies 0.5 s";
    // Just before landing the first gold icon is already almost on its counter, so it flies to the
    // target and does not simply vanish after its time.
    EXPECT_LT(engine::Vec3::Distance(icons[0]->WorldPosition(), goldIcon->WorldPosition()), 0.1f);
    Seconds(0.05);
    EXPECT_EQ(CountNamed(top, "Icon"), 4) << "the first gold and the first coin have landed";
    Seconds(0.1);
    EXPECT_EQ(CountNamed(top, "Icon"), 2);
    Seconds(0.1);
    EXPECT_EQ(CountNamed(top, "Icon"), 0);
}

// Three ways to get no icons: no start nodes, a count of 0, and no targets while the main panel is
// hidden. Only the last is an error.
TEST_F(UIUtilTest, FlyingIconsWithNothingToFlyOnlySound) {
    engine::Node* sounds = Sounds();
    engine::LogCapture log;
    UIUtil::FlyCoin(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(CountNamed(sounds, "audio-GetCoin"), 1);
    EXPECT_TRUE(log.Errors().empty()) << "no main screen is needed for that";
    ui->ShowPanel("MainPanel");
    engine::Node* goldIcon = ui->PanelCanvas->Find("MainPanel/Top/Gold/Icon");
    // The sixth argument switches the sound off, which is why the sound count below stays at 1.
    UIUtil::FlyCoin(Scene(), Scene(), goldIcon, goldIcon, 1, false, 0);
    EXPECT_EQ(CountNamed(ui->TopCanvas.Get(), "Icon"), 0);
    EXPECT_EQ(CountNamed(sounds, "audio-GetCoin"), 1);
    ui->HidePanel("MainPanel");
    // Without targets the icons would go to the main panel's counters. With that panel hidden
    // there are none, so the call logs an error and creates nothing.
    UIUtil::FlyCoin(Scene(), nullptr, nullptr, nullptr, 1, false);
    EXPECT_TRUE(log.HasError("no counters to fly to"));
    EXPECT_EQ(CountNamed(ui->TopCanvas.Get(), "Icon"), 0);
}

// The widgets do their work when they start, so a test sets the user's country or language first,
// adds the widget, and runs a frame before checking it.
class WidgetTest : public UiFixture {
protected:
    engine::Node* Widget(const std::string& components) {
        return Add(R"({"name": "W", "size": [50, 50], "components": [)" + components + "]}",
                   ui->PanelCanvas.Get());
    }
    // Returns an empty name both for a node without an Image and for an Image without a sprite.
    // Where the difference matters, check the sprite itself.
    static std::string SpriteName(engine::Node* n) {
        auto* image = n->GetComponent<engine::Image>();
        return image && image->GetSprite() ? image->GetSprite()->Name() : "";
    }
};

// The country code is lower-cased into the sprite name, IN giving gold_in, and IsDui chooses the
// pile picture from another atlas.
TEST_F(WidgetTest, TheCurrencyPictureFollowsTheCountry) {
    engine::LogCapture log;
    UserManager::Instance().CountryCode = "IN";
    engine::Node* note = Widget(R"({"type": "Image", "sprite": "Atlas/UI/gold"}, {"type": "GoldUtil"})");
    engine::Node* pile = Widget(R"({"type": "Image"}, {"type": "GoldUtil", "IsDui": true})");
    Frames(1);
    EXPECT_EQ(SpriteName(note), "Atlas/Golds/gold_in");
    EXPECT_EQ(SpriteName(pile), "Atlas/GoldDui/golds_in");
    const auto sprite = note->GetComponent<engine::Image>()->GetSprite();
    // The node was made 50 x 50, so this shows that it took on the size of the new sprite.
    EXPECT_EQ(note->Size(),
              (engine::Vec2{static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height())}));

    UserManager::Instance().CountryCode = "XX";
    engine::Node* unknown = Widget(R"({"type": "Image", "sprite": "Atlas/UI/gold"}, {"type": "GoldUtil"})");
    engine::Node* bare = Widget(R"({"type": "GoldUtil"})");
    Frames(1);
    EXPECT_EQ(SpriteName(unknown), "Atlas/UI/gold") << "the template's picture stays";
    EXPECT_TRUE(log.HasError("GetSprite not find path: Atlas/Golds/gold_xx"));
    EXPECT_TRUE(log.HasError("Image is null !"));
    // A failed lookup must leave the size alone as well as the picture.
    EXPECT_EQ(unknown->Size(), (engine::Vec2{50, 50}));
    (void)bare;
}

TEST_F(WidgetTest, LocalisedTextsAndPicturesAreSetWhenTheyStart) {
    engine::LogCapture log;
    UserManager::Instance().Language = "en";
    engine::Node* text = Widget(R"({"type": "Label"}, {"type": "TextUtil", "Id": 65})");
    engine::Node* picture = Widget(
        R"({"type": "Image", "sprite": "Atlas/UI/gold"}, {"type": "TextImageUtil", "Name": "congratulations"})");
    EXPECT_EQ(text->GetComponent<engine::Label>()->Text, "") << "nothing before it starts";
    Frames(1);
    EXPECT_EQ(text->GetComponent<engine::Label>()->Text, "The box is full!");
    EXPECT_EQ(SpriteName(picture), "Atlas/TextImages/congratulations_en");

    UserManager::Instance().Language = "xx";
    engine::Node* missing = Widget(
        R"({"type": "Image", "sprite": "Atlas/UI/gold"}, {"type": "TextImageUtil", "Name": "congratulations"})");
    Widget(R"({"type": "TextUtil", "Id": 65})");
    Widget(R"({"type": "TextImageUtil", "Name": "congratulations"})");
    Frames(1);
    // Unlike the currency picture, which keeps the template's sprite when its own is missing, a
    // localised picture ends up with no sprite.
    EXPECT_EQ(missing->GetComponent<engine::Image>()->GetSprite(), nullptr) << "the picture is cleared";
    EXPECT_TRUE(log.HasError("GetSprite not find path: Atlas/TextImages/congratulations_xx"));
    EXPECT_TRUE(log.HasError("has no label to show text 65"));
    EXPECT_TRUE(log.HasError("Image is null !"));
}

// A failed lookup returns null and logs one line with the full path, including the folder the
// getter adds: "Nothing" is reported as Audios/Nothing.
TEST_F(WidgetTest, TheResourceLoaderNamesWhatIsMissing) {
    engine::LogCapture log;
    auto& resources = ResourceManager::Instance();
    EXPECT_NE(resources.GetSprite("Atlas/UI/coin"), nullptr);
    EXPECT_EQ(resources.GetSprite("Atlas/UI/nothing"), nullptr);
    EXPECT_NE(resources.GetSound("GetCoin"), nullptr);
    EXPECT_EQ(resources.GetSound("Nothing"), nullptr);
    EXPECT_NE(resources.GetMaterial("GrayMaterial"), nullptr);
    EXPECT_EQ(resources.GetMaterial("Shiny"), nullptr);
    auto asset = resources.GetTextAsset("Tables/tables");
    ASSERT_NE(asset, nullptr);
    EXPECT_GT(asset->Bytes.size(), 100u);
    EXPECT_EQ(resources.GetTextAsset("Tables/none"), nullptr);
    EXPECT_EQ(resources.InstanceTemplate("panels/None"), nullptr);
    // Comparing the whole list also proves that the successful lookups above logged nothing and
    // that no failure was reported twice.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"GetSprite not find path: Atlas/UI/nothing",
                                                      "GetSound not find path: Audios/Nothing",
                                                      "GetMaterial not find path: Materials/Shiny",
                                                      "GetTextAsset not find path: Tables/none",
                                                      "InstanceTemplate not find path: panels/None"}));
    // Each copy is new.
    auto a = resources.InstanceTemplate("panels/LifePanel");
    auto b = resources.InstanceTemplate("panels/LifePanel");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->GetComponent<LifePanel>(), nullptr);
}

}  // namespace
