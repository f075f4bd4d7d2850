#pragma once
// The small game under tests/app/data/Tiny that the host tests run, so they do not depend on
// the bundled demo while it changes.
#include <filesystem>
#include <utility>

#include "app/GameSession.h"

namespace test {

inline const std::filesystem::path kTiny =
    std::filesystem::path(NOVEL_SOURCE_DIR) / "tests/app/data/Tiny";

inline app::GameOptions Game(std::filesystem::path data, std::filesystem::path saves) {
    app::GameOptions options;
    options.dataFolder = std::move(data);
    options.saveFolder = std::move(saves);
    return options;
}

}  // namespace test
