/*
 * Ties each UI class to the string by which templates name it, so it must run before a template
 * that uses one of them is loaded.
 */
#include "game/ui/UiGameComponents.h"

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

#include "engine/scene/Template.h"

void RegisterUiGameComponents() {
    // The string, not the C++ name, is what template data has to match: a class can be renamed
    // freely while its string here stays the same.
    engine::ComponentRegistry::Register<UIManager>("UIManager");
    engine::ComponentRegistry::Register<LoadingPanel>("LoadingPanel");
    engine::ComponentRegistry::Register<MessagePanel>("MessagePanel");
    engine::ComponentRegistry::Register<Tip>("Tip");
    engine::ComponentRegistry::Register<ButtonHander>("ButtonHander");
    engine::ComponentRegistry::Register<GoldUtil>("GoldUtil");
    engine::ComponentRegistry::Register<TextUtil>("TextUtil");
    engine::ComponentRegistry::Register<TextImageUtil>("TextImageUtil");
    engine::ComponentRegistry::Register<UIFixUtil>("UIFixUtil");
    engine::ComponentRegistry::Register<UIHollowOutImage>("UIHollowOutImage");
}
