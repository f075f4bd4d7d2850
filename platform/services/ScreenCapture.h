#pragma once
// Captures what the screen shows into a PNG file, as the player sees it.
//
//   services::Services::Capture().CaptureTo(engine::PersistentData::Path() / "image.png");
//
// The file is replaced (written aside, then renamed) so a reader never sees half a picture;
// it is complete when CaptureTo returns true. Main thread only. Not supported: capturing
// a part of the screen, other formats.
#include <filesystem>

namespace services {

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual bool CaptureTo(const std::filesystem::path& file) = 0;
};

}  // namespace services
