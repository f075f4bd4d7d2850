#pragma once
// The screen capture of a host that draws nothing: logs the request and writes no file.
#include "platform/services/ScreenCapture.h"

namespace services {

class LogScreenCapture final : public ScreenCapture {
public:
    bool CaptureTo(const std::filesystem::path& file) override;
};

}  // namespace services
