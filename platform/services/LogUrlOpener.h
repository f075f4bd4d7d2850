#pragma once
// The URL opener of a host that has none: logs the address it was asked to open and
// reports that nothing was opened.
#include "platform/services/UrlOpener.h"

namespace services {

class LogUrlOpener final : public UrlOpener {
public:
    bool Open(std::string_view url) override;
};

}  // namespace services
