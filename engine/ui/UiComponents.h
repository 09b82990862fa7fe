// Registers every runtime component type by its template name ("Image", "Button", ...).
#pragma once

namespace engine {
void RegisterUiComponents();
}
