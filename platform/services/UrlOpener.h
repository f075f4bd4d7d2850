#pragma once
// Opens a web address with the system's opener (the browser, or the store app for a store
// page).
//
//   services::Services::Urls().Open("https://example.com/review");
//
// Open returns false when the system could not open it (the failure is logged). Main
// thread only. Not supported: knowing whether the player came back.
#include <string_view>

namespace services {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(std::string_view url) = 0;
};

}  // namespace services
