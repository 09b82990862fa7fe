// The reward screens on the virtual clock: the screens' fixture plus a recording host (which
// videos the game asked for), the host's video reports delivered through the real receiver, a
// stand-in rating panel (the real one belongs to the ranking screens), taps on panel nodes
// through the real pointer input, and a restart on the same stored settings.
#pragma once

#include "../screens/ScreenFixture.h"

#include "game/host/AndroidSdk.h"
#include "game/host/HostCallback.h"
#include "game/host/IHost.h"

#include "engine/render/DrawList.h"
#include "engine/scene/TemplateRefs.h"

#include <fstream>
#include <string>
#include <vector>

namespace rewardtest {

// Records every host call; answers nothing.
class RecordingHost : public IHost {
public:
    std::vector<std::string> Calls;
    std::string CallStatic(std::string_view, std::string_view method,
                           const std::vector<std::string>&) override {
        Calls.emplace_back(method);
        return "";
    }
    int Count(std::string_view method) const {
        int n = 0;
        for (auto& c : Calls)
            n += c == method;
        return n;
    }
};

class StandInRatingPanel : public engine::ComponentT<StandInRatingPanel, BasePanel> {};

class RewardFixture : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        host = std::make_shared<RecordingHost>();
        AndroidSdk::SetHost(host);
        engine::ComponentRegistry::Register<StandInRatingPanel>("StandInRatingPanel");
        _extra = std::filesystem::temp_directory_path() / ("shelfmatch-rewards-" + std::to_string(getpid()));
        std::filesystem::create_directories(_extra / "panels");
        std::ofstream(_extra / "panels" / "AppraisePanel.json")
            << R"({"name": "AppraisePanel", "stretch": true, "components": [{"type": "StandInRatingPanel"}]})";
        engine::Resources::SetRoots(
            {_extra, SHELFMATCH_SOURCE_DIR "/resources", SHELFMATCH_BINARY_DIR "/generated/resources"});
    }
    void TearDown() override {
        ScreenFixture::TearDown();
        std::filesystem::remove_all(_extra);
    }

    // The scene at level 3 with the economy `config` (the defaults unless changed).
    void StartAtLevelThree(ConfigS2CData config = {}) {
        User().Level = 3;
        User().ConfigS2CData = config;
        StartGame();
        AddHostReceiver();
    }

    // The host's receiver object on the scene, as the start-up makes it: ReportVideo goes through it.
    static void AddHostReceiver() {
        engine::Node* receiver = engine::FrameLoop::Instance().Scene()->CreateChild(HostCallback::ObjectName);
        receiver->AddComponent<HostCallback>();
    }

    // The host says the video has ended.
    static void ReportVideo(bool completed = true) {
        if (HostCallback* receiver = HostCallback::Instance())
            receiver->callback(completed ? R"({"title":"video_complete","json":""})"
                                         : R"({"title":"video_error","json":""})");
        engine::FrameLoop::Instance().RunFrames(1);
    }

    BasePanel* Panel(const std::string& name) { return ui->IsOpen(name) ? ui->GetUIPanel(name) : nullptr; }
    engine::Node* NodeIn(const std::string& panel, const std::string& path) {
        BasePanel* p = Panel(panel);
        return p ? p->GetNode()->Find(path) : nullptr;
    }
    // A finger on the middle of a panel's node, through the pointer input, once the input is free;
    // false when the node is not there.
    bool TapIn(const std::string& panel, const std::string& path) {
        engine::Node* n = NodeIn(panel, path);
        if (!n || !n->ActiveInHierarchy()) return false;
        // (a click before holds every touch for a moment)
        engine::FrameLoop::Instance().RunUntil([this] { return ui->ShowMaskCount() == 0; }, 1);
        const engine::Vec3 w = n->WorldPosition();
        engine::EventSystem::Instance().Tap(engine::DrawList::ScreenFromWorld().Apply({w.X, w.Y}));
        Frames(2);
        return true;
    }
    std::string LabelIn(const std::string& panel, const std::string& path) {
        engine::Node* n = NodeIn(panel, path);
        auto* label = n ? n->GetComponent<engine::Label>() : nullptr;
        return label ? label->Text : "<no label at " + path + ">";
    }
    // The player record as the store holds it now.
    static UserData Stored() {
        auto text = UserManager::Instance().Store().Get(UserManager::StoreKey);
        auto record = text ? UserData::FromText(*text) : std::nullopt;
        return record.value_or(UserData{});
    }
    // Icons flying to the main screen's counters now.
    int FlyingIcons() {
        engine::Node* layer = ui->TopCanvas.Get();
        int n = 0;
        for (std::size_t i = 0; layer && i < layer->ChildCount(); ++i)
            n += layer->Child(i)->Name() == "GoldImage" || layer->Child(i)->Name() == "CoinImage";
        return n;
    }

    // The game started again on the same stored settings (its record read back, a new scene).
    void Reboot() {
        const auto stored = UserManager::Instance().Store().Get(UserManager::StoreKey);
        ASSERT_TRUE(stored.has_value()) << "nothing was saved";
        engine::EngineState::Restart();
        game::SingletonRegistry::ResetAll();
        AndroidSdk::SetHost(host);  // as the platform installs it at boot
        TableManager::Instance().Init();
        auto& users = UserManager::Instance();
        users.OpenStore(std::filesystem::temp_directory_path() /
                        ("shelfmatch-screens-" + std::to_string(getpid())));
        users.UserData = UserData::FromText(*stored);
        users.IsInitDone = true;
        SetCountry("US");
        ASSERT_TRUE(users.UserData.has_value());
    }

    std::shared_ptr<RecordingHost> host;

private:
    std::filesystem::path _extra;
};

}  // namespace rewardtest
