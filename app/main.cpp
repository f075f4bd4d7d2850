// The `novel` command. Until the window and the scenario engine land, `play` runs a small
// headless demo of the frame loop on the virtual clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/FrameDemo.h"

namespace {

void PrintHelp() {
    std::puts(
        "usage: novel play [--frames N]\n"
        "\n"
        "  play   run the headless frame-loop demo (N frames at 60 per second, default 300)");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintHelp();
        return argc < 2 ? 2 : 0;
    }
    std::string command = argv[1];
    if (command != "play") {
        std::fprintf(stderr, "novel: unknown command '%s' (try novel --help)\n", command.c_str());
        return 2;
    }
    int frames = 300;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--help") == 0) {
            PrintHelp();
            return 0;
        } else {
            std::fprintf(stderr, "novel play: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }
    return app::RunFrameDemo(frames);
}
