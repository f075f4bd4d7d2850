#pragma once
// The URL opener for driver scripts and tests: opens nothing, keeps every address in order.
//
//   services::ScriptedUrlOpener urls;
//   engine::Installed<services::UrlOpener> installed(world, urls);
//   ... the player presses the review button ...
//   urls.Opened();          // {"https://play.google.com/store/apps/details?id=..."}
//
// Open always succeeds. Not supported: failing to open.
#include <functional>
#include <string>
#include <vector>

#include "platform/services/UrlOpener.h"

namespace services {

class ScriptedUrlOpener final : public UrlOpener {
public:
    // "Open <url>" for each address.
    using Listener = std::function<void(const std::string& line)>;

    bool Open(std::string_view url) override;

    const std::vector<std::string>& Opened() const { return opened_; }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    std::vector<std::string> opened_;
    Listener listener_;
};

}  // namespace services
