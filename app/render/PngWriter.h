#pragma once
// Writes an SDL surface to a PNG file (stb_image_write; its implementation lives in
// PngWriter.cpp, the one place that defines it).
//
//   std::string error;
//   if (!app::PngWriter::Write(frame, "shot.png", error)) engine::Log::Error(error);
//
// Any 32-bit or smaller surface format is converted to RGBA first; the file is written next
// to its final name and renamed, so a reader never sees half a picture. Not supported:
// palettes or bit depths other than 8 per channel in the output.
#include <filesystem>
#include <string>

struct SDL_Surface;

namespace app {

class PngWriter {
public:
    static bool Write(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);
};

}  // namespace app
