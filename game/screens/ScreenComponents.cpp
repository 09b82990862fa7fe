/*
 * Ties each class to the name that templates and ShowPanel calls use for it, and gives the tool
 * offer an opener that turns text into its argument. It has to run before those templates are
 * built or PanelOpeners lists the panels, because a template whose name is not registered is left
 * out of that list.
 */
#include "game/screens/ScreenComponents.h"

#include "game/screens/DaoJuGetPanel.h"
#include "game/screens/GuidePanel.h"
#include "game/screens/HeZiAddPanel.h"
#include "game/screens/MainPanel.h"
#include "game/screens/MainScreenLayout.h"
#include "game/screens/PanelOpeners.h"
#include "game/screens/PassLevelFailPanel.h"
#include "game/screens/PassLevelPanel.h"
#include "game/screens/PassLevelSuccessPanel.h"
#include "game/screens/ReplayPanel.h"
#include "game/screens/RevivePanel.h"
#include "game/screens/ScreenHub.h"
#include "game/screens/SettingPanel.h"

#include "engine/scene/Template.h"

void RegisterScreenComponents() {
    // These strings must stay equal to the template names: a panel renamed only here would no
    // longer be found by callers such as ShowPanel("PassLevelPanel").
    engine::ComponentRegistry::Register<ScreenHub>("ScreenHub");
    engine::ComponentRegistry::Register<MainPanel>("MainPanel");
    engine::ComponentRegistry::Register<MainScreenLayout>("MainScreenLayout");
    engine::ComponentRegistry::Register<GuidePanel>("GuidePanel");
    engine::ComponentRegistry::Register<PassLevelSuccessPanel>("PassLevelSuccessPanel");
    engine::ComponentRegistry::Register<RevivePanel>("RevivePanel");
    engine::ComponentRegistry::Register<PassLevelFailPanel>("PassLevelFailPanel");
    engine::ComponentRegistry::Register<HeZiAddPanel>("HeZiAddPanel");
    engine::ComponentRegistry::Register<DaoJuGetPanel>("DaoJuGetPanel");
    engine::ComponentRegistry::Register<ReplayPanel>("ReplayPanel");
    engine::ComponentRegistry::Register<PassLevelPanel>("PassLevelPanel");
    engine::ComponentRegistry::Register<SettingPanel>("SettingPanel");

    // The tool offer is opened for a tool kind: 0 Remove, 1 Undo, 2 Refresh.
    PanelOpeners::Add(
        "DaoJuGetPanel",
        [](const std::string& arg, std::string& error) {
            // Whole strings are compared, so an empty argument, "3" and "02" are all refused, and
            // the code below can rely on exactly one digit.
            if (arg != "0" && arg != "1" && arg != "2") {
                error = "DaoJuGetPanel needs a tool kind: 0, 1 or 2";
                return false;
            }
            // Subtracting '0' turns the digit into its number: "2" gives '2' - '0' = 2. The value
            // travels as DaoJuGetPanel::Args, since ArgsAs accepts only the exact type.
            return PanelOpeners::Show("DaoJuGetPanel", DaoJuGetPanel::Args{arg[0] - '0'}, error);
        },
        "2");
}
