/*
 * Forwards each operation, by method name, as a static call on the installed host. The wrappers
 * all go through Call, which looks the host up in the boot state each time, so a host set with
 * SetHost serves the calls that follow. Only isSSReview catches exceptions; from the other
 * wrappers they reach the caller.
 */
#include "game/host/AndroidSdk.h"

#include "engine/log/Log.h"
#include "game/core/BootState.h"

namespace {
// Returns a reference, so that SetHost can assign through it.
std::shared_ptr<IHost>& Slot() {
    return game::BootState::Instance().Host;
}
}  // namespace

void AndroidSdk::SetHost(std::shared_ptr<IHost> host) {
    Slot() = std::move(host);
}

const std::shared_ptr<IHost>& AndroidSdk::SdkInstance() {
    return Slot();
}

std::string AndroidSdk::Call(std::string_view method, const std::vector<std::string>& args) {
    const auto& host = SdkInstance();
    if (!host) {
        engine::Log::Error(std::string("AndroidSdk: no host installed for ") + HostClass + ", call \"" +
                           std::string(method) + "\" dropped");
        // A host also answers "" for methods that return nothing, so the result alone does not
        // tell a caller that the call was dropped.
        return {};
    }
    return host->CallStatic(HostClass, method, args);
}

void AndroidSdk::getCountryForMax() {
    Call("getCountryForMax");
}
std::string AndroidSdk::getIDCode() {
    return Call("getIDCode");
}
std::string AndroidSdk::getGroupCode() {
    return Call("getGroupCode");
}
std::string AndroidSdk::getMarkerCode() {
    return Call("getMarkerCode");
}
std::string AndroidSdk::getVersionCode() {
    return Call("getVersionCode");
}
void AndroidSdk::setCommonConfig(const std::string& configJson) {
    Call("setCommonConfig", {configJson});
}
void AndroidSdk::onVideoPlay() {
    Call("onVideoPlay");
}
void AndroidSdk::onVideoPlayInter() {
    Call("onVideoPlayInter");
}
void AndroidSdk::toReview() {
    Call("toReview");
}

bool AndroidSdk::isSSReview() {
    try {
        // The match is exact: "True", "1" and the "" of an absent host all count as false.
        return Call("isSSReview") == "true";
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("AndroidSdk: isSSReview failed: ") + e.what());
        return false;
    } catch (...) {
        engine::Log::Error("AndroidSdk: isSSReview failed with an unknown error");
        return false;
    }
}
