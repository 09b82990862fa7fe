// Linked into every fuzz target: `--help` (and `-h`) give libFuzzer's usage, as its own `-help=1`
// does, instead of being passed over and starting a run that never ends.
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char help[] = "-help=1";
    for (int i = 1; i < *argc; ++i)
        if (std::strcmp((*argv)[i], "--help") == 0 || std::strcmp((*argv)[i], "-h") == 0) (*argv)[i] = help;
    return 0;
}
