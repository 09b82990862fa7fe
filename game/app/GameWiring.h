// Puts the game together: registers its scene components by template name and connects the
// subsystems to each other (stores, service address, host, panels) before the scene loads.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace game {

struct BootOptions {
    std::filesystem::path DataDir;     // stored settings live here
    std::string ServiceUrl;            // base address of the game service ("http://127.0.0.1:8080")
    std::string CaFile;                // extra CA certificate for a private HTTPS service
    std::size_t MaxAnswerBytes = 0;    // longest service answer taken; 0 = the HTTP manager's default
    bool HideGold = false;             // gold-hidden mode, set once the host bridge has started
    double ServiceTimeoutSeconds = 0;  // one attempt's limit with the service; 0 = the HTTP manager's
};

void RegisterGameComponents();
void ConfigureGame(const BootOptions& options);
// The main scene: loads "scenes/Main" under the running scene root. False with one error line.
bool LoadMainScene();

}  // namespace game
