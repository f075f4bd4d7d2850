#pragma once
// The screen capture for tests and runs that draw nothing: keeps every path asked for and
// writes a one-pixel PNG there, so what reads the file afterwards (a share) finds a picture.
//
//   services::ScriptedScreenCapture capture;
//   engine::Installed<services::ScreenCapture> installed(world, capture);
//   ... the game captures into image.png ...
//   capture.Captured();     // {"/.../image.png"}
//
// The file is written aside and renamed, as the interface promises. A path that cannot be
// written gives false and one error line (and is still recorded). Not supported: the real
// picture (a host that draws installs its own capture).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/ScreenCapture.h"

namespace services {

class ScriptedScreenCapture final : public ScreenCapture {
public:
    // "Capture <path>" for each capture.
    using Listener = std::function<void(const std::string& line)>;

    bool CaptureTo(const std::filesystem::path& file) override;

    const std::vector<std::filesystem::path>& Captured() const { return captured_; }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    std::vector<std::filesystem::path> captured_;
    Listener listener_;
};

}  // namespace services
