#pragma once
// Opens web addresses with the desktop's opener (the browser) through SDL_OpenURL.
//
//   app::SdlUrlOpener urls;
//   engine::Installed<services::UrlOpener> installed(world, urls);
//
// Open returns false, with one error line, when SDL reports a failure (no opener installed).
// SDL hands the address to the system and does not wait, so true means "handed over".
// Not supported: addresses the system has no handler for being caught before they are
// handed over.
#include "platform/services/UrlOpener.h"

namespace app {

class SdlUrlOpener final : public services::UrlOpener {
public:
    bool Open(std::string_view url) override;
};

}  // namespace app
