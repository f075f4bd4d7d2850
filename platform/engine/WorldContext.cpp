/*
 * Keeps one slot per type key in a linear list and lends or owns the value in it. Making an
 * install saves the slot's old value, owner and install id inside the install object and writes
 * its own; ending it writes them back, so nested installs form a stack threaded through those
 * objects. The context must outlive its installs, which hold a reference to it.
 */
#include "platform/engine/WorldContext.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

[[noreturn]] void Abort(const std::string& message) {
    std::fprintf(stderr, "engine: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

WorldContext::~WorldContext() {
    if (liveInstalls_ > 0)
        Abort(
            "a World was destroyed while an engine::Installed still puts a value in its context; "
            "end the install first (declare it after the World, or reset it before the host)");
    // Owned values go in the reverse order of their making, like members.
    while (!slots_.empty()) {
        std::shared_ptr<void> last = std::move(slots_.back().owned);
        slots_.pop_back();
        // The slot is already gone when the value's destructor runs, so a lookup from there finds
        // null and not a half-destroyed value.
        last.reset();
    }
}

void* WorldContext::FindValue(const void* key) const {
    for (const Slot& s : slots_)
        if (s.key == key) return s.value;
    return nullptr;
}

WorldContext::Slot& WorldContext::SlotOf(const void* key) {
    for (Slot& s : slots_)
        if (s.key == key) return s;
    slots_.push_back(Slot{key, nullptr, nullptr, 0});
    // The reference holds only until the next new key, as push_back may move the slots.
    return slots_.back();
}

void WorldContext::Own(const void* key, void* value, std::shared_ptr<void> owned) {
    Slot& slot = SlotOf(key);
    slot.value = value;
    slot.owned = std::move(owned);
}

ContextInstall::ContextInstall(WorldContext& context, const void* key, void* value,
                               std::shared_ptr<void> owned, std::string (*typeName)())
    : context_(context), key_(key), typeName_(typeName), id_(++context.nextInstall_) {
    WorldContext::Slot& slot = context_.SlotOf(key_);
    previousValue_ = slot.value;
    previousOwned_ = std::move(slot.owned);
    previousInstall_ = slot.install;
    slot.value = value;
    slot.owned = std::move(owned);
    slot.install = id_;
    ++context_.liveInstalls_;
}

ContextInstall::~ContextInstall() {
    WorldContext::Slot& slot = context_.SlotOf(key_);
    if (slot.install != id_)
        Abort("engine::Installed<" + typeName_() +
              "> ended while a later install of that type is still in place; end installs in "
              "the reverse order of their making");
    slot.value = previousValue_;
    std::shared_ptr<void> mine = std::move(slot.owned);
    slot.owned = std::move(previousOwned_);
    slot.install = previousInstall_;
    --context_.liveInstalls_;
    // Last, after the slot is restored: the value's destructor may use the context, and adding a
    // key there could leave `slot` dangling.
    mine.reset();
}

}  // namespace engine
