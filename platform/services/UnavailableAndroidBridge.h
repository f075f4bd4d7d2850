#pragma once
// The bridge of a host that has none (tests, tools): every call is a BridgeError saying so,
// so a share fails loudly instead of pretending to have reached the phone.
#include "platform/services/AndroidBridge.h"

namespace services {

class UnavailableAndroidBridge final : public AndroidBridge {
public:
    BridgeObject Create(std::string_view className, const BridgeArgs& args) override;
    BridgeValue Call(BridgeObject object, std::string_view method, const BridgeArgs& args) override;
    BridgeValue CallStatic(std::string_view className, std::string_view method,
                           const BridgeArgs& args) override;
    BridgeValue GetStatic(std::string_view className, std::string_view field) override;
    void Release(BridgeObject object) override;
};

}  // namespace services
