// Helpers shared by the HTTP tests: pumping the main-thread queue, a throw-away self-signed
// certificate for an HTTPS peer.
#pragma once

#include "engine/time/MainThreadQueue.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace testpeer {

// Runs posted completions, as the frame loop would between frames, until `done` or the limit.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        engine::MainThreadQueue::Instance().Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Keeps pumping for a while (to see that nothing more arrives).
inline void PumpFor(std::chrono::milliseconds span) {
    PumpUntil([] { return false; }, span);
}

// A certificate for 127.0.0.1 / localhost signed by itself, made with the openssl command.
class TestCertificate {
public:
    TestCertificate() {
        auto base = std::filesystem::temp_directory_path() /
                    ("shelfmatch-cert-" + std::to_string(std::rand()) + "-" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(base);
        _dir = base.string();
        Cert = _dir + "/cert.pem";
        Key = _dir + "/key.pem";
        std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                          " -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost"
                          " -keyout '" +
                          Key + "' -out '" + Cert + "' >/dev/null 2>&1";
        Made = std::system(cmd.c_str()) == 0 && std::filesystem::exists(Cert);
    }
    ~TestCertificate() {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    bool Made = false;
    std::string Cert;
    std::string Key;

private:
    std::string _dir;
};

}  // namespace testpeer
