// Registers the game's UI components by their template names (panel manager, loading screen,
// message box, pop tip, press animation and the start-up widgets).
#pragma once

void RegisterUiGameComponents();
