#include "game/puzzle/PuzzleComponents.h"

#include "game/puzzle/BoxAlert.h"
#include "game/puzzle/TableBackdrop.h"

#include "engine/scene/Template.h"

void RegisterPuzzleComponents() {
    engine::ComponentRegistry::Register<TableBackdrop>("TableBackdrop");
    engine::ComponentRegistry::Register<BoxAlert>("BoxAlert");
}
