/*
 * Passes an address to SDL_OpenURL and turns its zero-on-success result into a bool.
 */
#include "app/desktop/SdlUrlOpener.h"

#include <SDL.h>

#include <string>

#include "platform/engine/Log.h"

namespace app {

bool SdlUrlOpener::Open(std::string_view url) {
    // SDL needs a null-terminated string, which a string_view does not promise.
    std::string address(url);
    if (SDL_OpenURL(address.c_str()) == 0) {
        engine::Log::Info("[url] opened " + address);
        return true;
    }
    engine::Log::Error("[url] cannot open " + address + ": " + SDL_GetError());
    return false;
}

}  // namespace app
