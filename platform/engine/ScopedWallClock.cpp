#include "platform/engine/Time.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<const ScopedWallClock*>& Scopes() {
    static std::vector<const ScopedWallClock*> scopes;
    return scopes;
}

}  // namespace

ScopedWallClock::ScopedWallClock(const WallClock& clock) : clock_(&clock) {
    Scopes().push_back(this);
}

ScopedWallClock::~ScopedWallClock() {
    auto& scopes = Scopes();
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
}

const WallClock* ScopedWallClock::Current() {
    const auto& scopes = Scopes();
    return scopes.empty() ? nullptr : scopes.back()->clock_;
}

}  // namespace engine
