// The desktop's pretend advertising video: a full-screen overlay above every panel with a
// test-pattern "picture", a countdown and a progress bar, and "Skip" / "Fail" buttons in the
// game's button style. It takes every touch while it is up and removes itself when it ends.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <functional>

namespace platform {

class VideoOverlay : public engine::ComponentT<VideoOverlay> {
public:
    enum class End { RanOut, Skip, Fail };
    static constexpr const char* NodeName = "HostVideoOverlay";
    static constexpr int SortingOrder = 30000;  // above every UI layer, the mask and pop tips

    // Builds the overlay under `parent` (the scene root). `onEnd` runs once, when the countdown
    // of `seconds` (real time) runs out or a button is pressed; the overlay is then destroyed.
    static VideoOverlay* Show(engine::Node& parent, bool rewarded, double seconds,
                              std::function<void(End)> onEnd);

    double Remaining() const;  // seconds left on the countdown
    bool IsRewarded() const { return _rewarded; }
    void Finish(End how);

    void Update(float dt) override;

private:
    void Build();
    void Refresh();

    bool _rewarded = true;
    double _deadline = 0;  // real seconds since start-up
    double _seconds = 0;
    bool _done = false;
    std::function<void(End)> _onEnd;
};

}  // namespace platform
