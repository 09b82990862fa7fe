/*
 * Ties the withdrawal panels and the statistics block to the names that templates use for them.
 * The success panel also gets an opener, because it needs an amount to show, which the opener
 * passes on as text.
 */
#include "game/rewards/WithdrawalComponents.h"

#include "game/rewards/ChannelInfoPanel.h"
#include "game/rewards/GoldGetPanel.h"
#include "game/rewards/GoldGetSuccessPanel.h"
#include "game/rewards/PlayerData.h"
#include "game/rewards/UserInfoPanel.h"
#include "game/rewards/UserInfoSurePanel.h"
#include "game/screens/PanelOpeners.h"

#include "engine/scene/Template.h"

void RegisterWithdrawalComponents() {
    engine::ComponentRegistry::Register<GoldGetPanel>("GoldGetPanel");
    engine::ComponentRegistry::Register<PlayerData>("PlayerData");
    engine::ComponentRegistry::Register<UserInfoPanel>("UserInfoPanel");
    engine::ComponentRegistry::Register<ChannelInfoPanel>("ChannelInfoPanel");
    engine::ComponentRegistry::Register<UserInfoSurePanel>("UserInfoSurePanel");
    engine::ComponentRegistry::Register<GoldGetSuccessPanel>("GoldGetSuccessPanel");

    // The success panel shows the amount the service paid ("123.45").
    PanelOpeners::Add(
        "GoldGetSuccessPanel",
        [](const std::string& arg, std::string& error) {
            // An empty argument becomes "0"; other text goes through unchanged, with no check here
            // that it is a number.
            return PanelOpeners::Show("GoldGetSuccessPanel",
                                      GoldGetSuccessPanel::Args{arg.empty() ? "0" : arg}, error);
        },
        "123456.78");
}
