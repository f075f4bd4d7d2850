#pragma once
// `novel play` without a window: boots a data folder on the virtual clock and reads the
// story through in auto mode, printing each page and choice as a player would see them.
// The window host replaces this for real play; the headless run stays for machines
// without a display and as the boot-to-first-step measurement.
#include <filesystem>

namespace app {

struct HeadlessPlayOptions {
    std::filesystem::path dataFolder = "data";
    // 0: until the story ends (at most ten minutes of virtual time).
    int frames = 0;
    // Which choice to take at each selection (wraps around the choices shown).
    int choice = 0;
    bool quiet = false;  // print nothing but errors (for timing)
};

int RunHeadlessPlay(const HeadlessPlayOptions& options);

}  // namespace app
