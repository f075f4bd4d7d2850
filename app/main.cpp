// The `novel` command. Until the window host lands, `play` reads the story through
// headless on the virtual clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/HeadlessPlay.h"
#include "platform/scenario/Lint.h"

namespace {

void PrintHelp() {
    std::puts(
        "usage: novel play [--data DIR] [--frames N] [--choice K] [--quiet]\n"
        "       novel lint [--data DIR]\n"
        "\n"
        "  play   read the story of the data folder (default ./data) through headless in auto\n"
        "         mode, taking choice K (default 0) at each selection, for N frames at 60 per\n"
        "         second or until it ends; --quiet prints only errors\n"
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
    app::HeadlessPlayOptions options;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            options.frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            options.dataFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--choice") == 0 && i + 1 < argc) {
            options.choice = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            options.quiet = true;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            PrintHelp();
            return 0;
        } else {
            std::fprintf(stderr, "novel play: unknown option '%s'\n", argv[i]);
            return 2;
        }
    }
    return app::RunHeadlessPlay(options);
}
