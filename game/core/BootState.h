// What the platform hands the game when it boots, kept for the process: the native host every
// host call goes through (AndroidSdk), and the boot options' gold-hidden mode, applied at the
// SDK's start-up step (SdkManager::Init clears the manager's own flag first). Like the managers
// it goes with SingletonRegistry::ResetAll, so a test that starts the game again installs its
// host again, as the platform would.
#pragma once

#include "game/core/Singleton.h"

#include <memory>

class IHost;

namespace game {

struct BootState : Singleton<BootState> {
    std::shared_ptr<IHost> Host;  // empty until the platform (or a test) installs one
    bool HideGold = false;
};

}  // namespace game
