// The launcher's entry.
#include "launcher/Launcher.h"

int main(int argc, char** argv) {
    return RunLauncher(argc, argv);
}
