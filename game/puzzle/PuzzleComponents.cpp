/*
 * Ties four component classes to the names under which templates ask for them, so it has to run
 * before a board template is built.
 */
#include "game/puzzle/PuzzleComponents.h"

#include "game/puzzle/BoardLayout.h"
#include "game/puzzle/BoxAlert.h"
#include "game/puzzle/TableBackdrop.h"
#include "game/puzzle/VanishEffect.h"

#include "engine/scene/Template.h"

void RegisterPuzzleComponents() {
    engine::ComponentRegistry::Register<TableBackdrop>("TableBackdrop");
    engine::ComponentRegistry::Register<BoxAlert>("BoxAlert");
    engine::ComponentRegistry::Register<BoardLayout>("BoardLayout");
    engine::ComponentRegistry::Register<VanishEffect>("VanishEffect");
}
