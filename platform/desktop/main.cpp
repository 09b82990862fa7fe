/*
 * Hands the command line to RunDesktop, whose result becomes the exit code.
 */
#include "platform/desktop/DesktopApp.h"

int main(int argc, char** argv) {
    return platform::RunDesktop(argc, argv);
}
