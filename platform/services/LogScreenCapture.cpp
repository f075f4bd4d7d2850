/*
 * Answers every capture request with an error line and false, leaving the disk untouched.
 */
#include "platform/services/LogScreenCapture.h"

#include "platform/engine/Log.h"

namespace services {

bool LogScreenCapture::CaptureTo(const std::filesystem::path& file) {
    engine::Log::Error("[capture] this host draws nothing; " + file.string() + " not written");
    return false;
}

}  // namespace services
