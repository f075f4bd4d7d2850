#include "platform/services/UnavailableAndroidBridge.h"

#include <string>

namespace services {

namespace {

[[noreturn]] void Unavailable(std::string_view what) {
    throw BridgeError("no Android bridge on this host (" + std::string(what) + ")");
}

}  // namespace

BridgeObject UnavailableAndroidBridge::Create(std::string_view className, const BridgeArgs&) {
    Unavailable(className);
}

BridgeValue UnavailableAndroidBridge::Call(BridgeObject, std::string_view method,
                                           const BridgeArgs&) {
    Unavailable(method);
}

BridgeValue UnavailableAndroidBridge::CallStatic(std::string_view className, std::string_view,
                                                 const BridgeArgs&) {
    Unavailable(className);
}

BridgeValue UnavailableAndroidBridge::GetStatic(std::string_view className, std::string_view) {
    Unavailable(className);
}

// Nothing was ever created, so there is nothing to let go; releasing is safe on every path.
void UnavailableAndroidBridge::Release(BridgeObject) {}

}  // namespace services
