/*
 * Converts a surface to four-byte RGBA, streams the encoded PNG through a callback into a
 * temporary file, and then moves that file onto the requested name. Three results must all be good
 * before the move: the encoder's, the callback's and the close's. Failures come back as false with
 * a message in `error`; nothing is logged here.
 */
#include "app/render/PngWriter.h"

#include <SDL.h>

#include <cerrno>
#include <system_error>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <memory>

namespace app {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

struct Sink {
    std::FILE* file;
    bool ok = true;
};

// The encoder's callback returns nothing, so a short write is latched in the sink for Write to
// check afterwards; later chunks are then dropped.
void WriteChunk(void* context, void* data, int size) {
    auto* sink = static_cast<Sink*>(context);
    if (sink->ok &&
        std::fwrite(data, 1, static_cast<size_t>(size), sink->file) != static_cast<size_t>(size))
        sink->ok = false;
}

}  // namespace

bool PngWriter::Write(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    if (!surface) {
        error = file.string() + ": no picture to write";
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = file.string() + ": " + SDL_GetError();
        return false;
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> owned(rgba, SDL_FreeSurface);

    std::filesystem::path temp = file;
    temp += ".part";
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(temp.c_str(), "wb"));
    if (!out) {
        error = file.string() + ": cannot write (" + std::generic_category().message(errno) + ")";
        return false;
    }
    Sink sink{out.get()};
    int written =
        stbi_write_png_to_func(WriteChunk, &sink, rgba->w, rgba->h, 4, rgba->pixels, rgba->pitch);
    // Buffered bytes may reach the disk only here, so the close can fail after each fwrite
    // succeeded. Releasing first keeps FileCloser from closing the file twice.
    bool closed = std::fclose(out.release()) == 0;
    std::error_code ec;
    if (!written || !sink.ok || !closed) {
        std::filesystem::remove(temp, ec);
        error = file.string() + ": writing the picture failed (disk full?)";
        return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = file.string() + ": cannot write (" + ec.message() + ")";
        return false;
    }
    return true;
}

}  // namespace app
