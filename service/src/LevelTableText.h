// The level table the game ships, as its JSON text (built in when the service is configured).
#pragma once

namespace service {

const char* LevelTableText();

}  // namespace service
