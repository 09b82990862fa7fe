#include "platform/desktop/DesktopOptions.h"

namespace platform {

// Until the desktop host lands: messages go nowhere.
DesktopHostSetup SetUpDesktopHost(const DesktopOptions&) {
    return {};
}

}  // namespace platform
