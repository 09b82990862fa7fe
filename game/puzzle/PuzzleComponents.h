// The board's own look components, registered by the names the board template uses.
#pragma once

void RegisterPuzzleComponents();
