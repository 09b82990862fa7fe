/*
 * Shows the two sound switches and the version, and writes changes straight into the player's
 * record. Refresh copies the record into the toggles; the listeners set up in Init go the other
 * way, storing the new value and saving it. Controls that the template does not map stay empty
 * handles and are skipped.
 */
#include "game/screens/SettingPanel.h"

#include "game/audio/AudioManager.h"
#include "game/host/SdkManager.h"
#include "game/tables/TableManager.h"

void SettingPanel::BindRefs(const engine::TemplateRefs& refs) {
    CloseBtn = Bind<engine::Button>(refs, "CloseBtn");
    MusicToggle = Bind<engine::Toggle>(refs, "MusicToggle");
    SoundToggle = Bind<engine::Toggle>(refs, "SoundToggle");
    Version = Bind<engine::Label>(refs, "Version");
}

void SettingPanel::Init() {
    BasePanel::Init();
    Wire(CloseBtn.Get(), [this] { Close(); });
    // Toggles do not go through Wire, so the listener is wrapped in WhileOpen here; a change
    // reported after the panel is gone leaves the record alone.
    if (engine::Toggle* music = MusicToggle.Get())
        music->AddListener(WhileOpen<bool>([this](bool on) {
            Ctx().User().IsOnBGM = on;
            if (on)
                AudioManager::Instance().PlayBGM();
            else
                AudioManager::Instance().StopBGM();
            Ctx().PlaySound("Click_Button");
            Ctx().Save();
        }));
    if (engine::Toggle* sound = SoundToggle.Get())
        sound->AddListener(WhileOpen<bool>([this](bool on) {
            Ctx().User().IsOnAudio = on;
            Ctx().PlaySound("Click_Button");
            Ctx().Save();
        }));
}

void SettingPanel::Refresh() {
    const UserData& user = Ctx().User();
    if (engine::Toggle* music = MusicToggle.Get()) music->SetIsOn(user.IsOnBGM, false);
    if (engine::Toggle* sound = SoundToggle.Get()) sound->SetIsOn(user.IsOnAudio, false);
    if (engine::Label* version = Version.Get())
        version->SetText(TableManager::GetTextById(312) + " " + SdkManager::Instance().getVersionCode());
}
