// The desktop program: parses the command line, opens a window (or runs headless),
// starts the embedded game service when none is set, and runs the frame loop.
#pragma once

namespace platform {
int RunDesktop(int argc, char** argv);
}
