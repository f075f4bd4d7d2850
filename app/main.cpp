// The `novel` command. Until the window and the scenario engine land, `play` runs a small
// headless demo of the frame loop on the virtual clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/FrameDemo.h"
#include "platform/scenario/Lint.h"

namespace {

void PrintHelp() {
    std::puts(
        "usage: novel play [--frames N]\n"
        "       novel lint [--data DIR]\n"
        "\n"
        "  play   run the headless frame-loop demo (N frames at 60 per second, default 300)\n"
        "  lint   check every sheet, label, command and parameter name of the data folder\n"
        "         (default ./data); prints file:line: message lines, exit status 1 if any");
}

int RunLint(int argc, char** argv) {
    std::string data = "data";
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            data = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            PrintHelp();
            return 0;
        } else if (argv[i][0] != '-') {
            data = argv[i];
        } else {
            std::fprintf(stderr, "novel lint: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }
    std::vector<std::string> problems = scenario::Lint::CheckFolder(data);
    for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintHelp();
        return argc < 2 ? 2 : 0;
    }
    std::string command = argv[1];
    if (command == "lint") return RunLint(argc, argv);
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
