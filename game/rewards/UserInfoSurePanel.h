// The payee confirmation: the stored payee with its channel's card, and the withdraw button,
// which sends the withdrawal and keeps the panel open (the success panel opens over it); the
// edit button goes back to the entry.
#pragma once

#include "game/player/UserInfo.h"
#include "game/screens/ScreenPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class UserInfoSurePanel : public engine::ComponentT<UserInfoSurePanel, ScreenPanel> {
public:
    engine::Handle<engine::Button> GetBtn, ReEnterBtn, CloseBtn;
    engine::Handle<engine::Image> ChannelPicture;
    engine::Handle<engine::Label> Tip;
    engine::Handle<engine::Label> GoldCount;  // the gold a withdrawal would ask for

    void Init() override;
    void Refresh() override;
    void BindRefs(const engine::TemplateRefs& refs) override;

    void Get();
    void ReEnter();

private:
    UserInfo _userInfo;  // the stored payee, read when the panel opens
};
