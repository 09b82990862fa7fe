// The scene's UI (scenes/UI) running on the virtual clock with real input, templates, pictures
// and sounds, a small text table, and panels made for the tests (tests/game/ui/resources).
#pragma once

#include "game/audio/AudioManager.h"
#include "game/core/Singleton.h"
#include "game/tables/TableManager.h"
#include "game/ui/BasePanel.h"
#include "game/ui/ButtonHander.h"
#include "game/ui/GoldUtil.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/TextImageUtil.h"
#include "game/ui/TextUtil.h"
#include "game/ui/Tip.h"
#include "game/ui/UIFixUtil.h"
#include "game/ui/UIHollowOutImage.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIUtil.h"
#include "game/ui/UiGameComponents.h"

#include "engine/audio/Audio.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRefs.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EngineState.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A panel that writes down its life cycle.
class LifePanel : public engine::ComponentT<LifePanel, BasePanel> {
public:
    // Static, so the record outlives the panel instance, whose subtree goes away after it is
    // hidden. SetUp clears it, so one test's calls don't leak into the next.
    static inline std::vector<std::string> Calls;
    static inline bool FoundAtInit = false;
    void Init() override {
        BasePanel::Init();
        Calls.push_back("Init");
        // True only if the manager has already registered this instance under its key when it
        // calls Init. A panel that looks itself up while starting depends on that order.
        FoundAtInit = UIManager::Instance()->GetUIPanel<LifePanel>() == this;
    }
    void Refresh() override { Calls.push_back("Refresh"); }
    void Hide() override {
        // Recorded before the base class runs, so the entry is there whatever BasePanel::Hide goes
        // on to do.
        Calls.push_back("Hide");
        BasePanel::Hide();
    }
};

// A panel without the scale animation.
class StillPanel : public engine::ComponentT<StillPanel, BasePanel> {
public:
    // With false the panel's "main" node stays at full scale on opening, and Close removes the
    // panel at once instead of waiting for a tween.
    bool PlayAnimator() const override { return false; }
};

namespace uitest {

// The strings are the type names that templates and test JSON use for their components, so this
// has to run before a template is instantiated.
inline void RegisterGameUi() {
    engine::RegisterUiComponents();
    RegisterUiGameComponents();
    engine::ComponentRegistry::Register<LifePanel>("LifePanel");
    engine::ComponentRegistry::Register<StillPanel>("StillPanel");
    engine::ComponentRegistry::Register<BasePanel>("MainPanel");  // stands in for the play screen
}

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::InitVideo(true);
        engine::Audio::Open(engine::Audio::Mode::Silent);  // the clips' timing, without a sound card
        // The singletons are reset before the text table and the UI are set up. A reset later in
        // SetUp would throw away the table and language that UseTexts stores in TableManager.
        game::SingletonRegistry::ResetAll();
        LifePanel::Calls.clear();
        engine::Resources::SetRoots({SHELFMATCH_SOURCE_DIR "/tests/game/ui/resources",
                                     SHELFMATCH_SOURCE_DIR "/resources",
                                     SHELFMATCH_BINARY_DIR "/generated/resources"});
        engine::EngineState::Start();
        RegisterGameUi();
        UseTexts(R"({"list": [
            {"Index": 65, "en": "The box is full!", "zh": "盒子已满！"},
            {"Index": 81, "en": "Network error. Please try again."},
            {"Index": 82, "en": "The service is busy."},
            {"Index": 120, "en": "Need {0} more coins for {1}"},
            {"Index": 200, "en": "OK"},
            {"Index": 208, "en": "Notice"}]})");
        // Built last, because the scene template needs the resource roots, the registered
        // component types and the texts to be in place.
        ui = BuildUi();
        // The loading screen starts shown; tests that look at the screen want it out of the way.
        ui->LoadingPanel->GetNode()->SetActive(false);
    }
    void TearDown() override {
        engine::EngineState::Reset();
        game::SingletonRegistry::ResetAll();
    }

    // Replaces the whole table, so a test that calls this again loses the rows from SetUp. The
    // language is set with it because it picks the column a text is read from.
    static void UseTexts(const char* json, const char* language = "en") {
        TableManager::Instance().TextTable = std::make_unique<TextTable>(TextTable::Parse(json));
        TableManager::Instance().SetLanguage(language);
    }
    UIManager* BuildUi() {
        engine::Node* node = engine::Templates::Instantiate("scenes/UI", Scene());
        // A non-fatal check: a missing template is reported here, and the function still goes on
        // to return the manager.
        EXPECT_NE(node, nullptr);
        return UIManager::Instance();
    }

    engine::Node* Scene() { return engine::FrameLoop::Instance().Scene(); }
    void Frames(int n) { engine::FrameLoop::Instance().RunFrames(n); }
    void Seconds(double s) { engine::FrameLoop::Instance().RunSeconds(s); }

    static engine::Vec2 ScreenCentre(const engine::Node* n) {
        const engine::Rect r = n->LocalRect();
        // The middle is worked out from the rectangle's own origin, so it is right for nodes whose
        // pivot is off centre. Going through world space brings in the scale and position of the
        // node's parents.
        return engine::DrawList::ScreenFromWorld().Apply(n->LocalToWorld({r.X + r.W / 2, r.Y + r.H / 2}));
    }
    void Tap(engine::Vec2 p) {
        // The two frames give the input and whatever it triggers time to run, so a test can check
        // the result right after Tap.
        engine::EventSystem::Instance().Tap(p);
        Frames(2);
    }
    void Tap(const engine::Node* n) { Tap(ScreenCentre(n)); }

    // Builds a subtree from JSON under `parent` (the scene by default), references bound.
    engine::Node* Add(const std::string& json, engine::Node* parent = nullptr) {
        auto tree = engine::Templates::Build(nlohmann::json::parse(json), "test");
        // References are bound while the tree is still detached, so components already have them
        // when their node enters the scene. The returned pointer doesn't own the node: its parent
        // does.
        engine::TemplateRefs::BindAll(*tree);
        return (parent ? parent : Scene())->AddChild(std::move(tree));
    }

    // Set anew by SetUp for each test and not owned by the fixture.
    UIManager* ui = nullptr;
};

}  // namespace uitest
