// Every test program runs with SDL's dummy video and audio drivers unless told otherwise, so
// a test never opens a window or a sound card, whether it is started by CTest or by hand.
#include <cstdlib>

namespace {
const bool g_environmentSet = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
