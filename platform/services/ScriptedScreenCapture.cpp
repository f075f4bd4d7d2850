/*
 * Records the path first, then tells the listener, then writes a fixed one-pixel PNG, so a write
 * that fails still shows up in both the record and the listener's lines. The result tells only
 * whether the picture reached its final name.
 */
#include "platform/services/ScriptedScreenCapture.h"

#include <cstdint>
#include <fstream>
#include <system_error>

#include "platform/engine/Log.h"

namespace services {

namespace {

// One grey pixel, RGBA.
constexpr uint8_t kPixelPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xda, 0x63, 0x68, 0x68, 0x68, 0xf8, 0x0f, 0x00, 0x05, 0x84, 0x02, 0x80, 0x53, 0x93,
    0x74, 0x36, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

bool WritePixel(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    aside += ".part";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(kPixelPng), sizeof kPixelPng);
        // A file that did not open leaves the stream failed, so this one check covers the open,
        // the write and the flush.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(aside, file, ec);
    if (!ec) return true;
    // The error code is reused and not read again: a leftover that cannot be removed changes
    // nothing.
    std::filesystem::remove(aside, ec);
    return false;
}

}  // namespace

bool ScriptedScreenCapture::CaptureTo(const std::filesystem::path& file) {
    captured_.push_back(file);
    if (listener_) listener_("Capture " + file.string());
    if (WritePixel(file)) return true;
    engine::Log::Error("[capture] cannot write " + file.string());
    return false;
}

}  // namespace services
