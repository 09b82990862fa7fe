#include "platform/desktop/DesktopApp.h"

#include <cstdio>

namespace platform {
int RunDesktop(int, char**) {
    std::puts("shelfmatch: the desktop program is being assembled");
    return 0;
}
}  // namespace platform
