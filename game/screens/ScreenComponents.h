// The play screen's panels and the screens' hub, registered by their template names.
#pragma once

void RegisterScreenComponents();
