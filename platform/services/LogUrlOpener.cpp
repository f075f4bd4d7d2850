/*
 * Logs each address it is given and returns false to the caller.
 */
#include "platform/services/LogUrlOpener.h"

#include <string>

#include "platform/engine/Log.h"

namespace services {

bool LogUrlOpener::Open(std::string_view url) {
    engine::Log::Info("[url] no opener on this host: " + std::string(url));
    return false;
}

}  // namespace services
