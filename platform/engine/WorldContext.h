#pragma once
// What a World holds for the layers above the engine, one value per type: the services of
// the phone, the scenario parser's factory chain, the game's template caches. A value is
// borrowed or owned; the engine never names the types.
//
//   engine::Installed<services::Analytics> events(world, scripted);   // borrowed, scoped
//   auto& chain = world.Context().Get<FactoryChain>();                 // owned, made once
//   if (auto* a = world.Context().Find<services::Analytics>()) a->LogEvent("x");
//
// An Installed puts its value in the slot of T for as long as it lives and then puts back
// what was there before (an earlier install, a value made by Get, or nothing). Installs of
// one type nest strictly; ending one while a later install of that type is still in place,
// or destroying the World while an install lives, aborts with a message naming the fix.
// Values made by Get live as long as the World (after its objects are gone).
// Main thread only. Not supported: two values of one type (wrap them in a struct).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/TypeName.h"

namespace engine {

class World;

class WorldContext {
public:
    WorldContext() = default;
    ~WorldContext();
    WorldContext(const WorldContext&) = delete;
    WorldContext& operator=(const WorldContext&) = delete;

    template <typename T>
    T* Find() const {
        return static_cast<T*>(FindValue(&kKey<T>));
    }
    // The value of T, made (default-constructed and owned) on first use.
    template <typename T>
    T& Get() {
        if (T* found = Find<T>()) return *found;
        auto made = std::make_shared<T>();
        T& value = *made;
        Own(&kKey<T>, &value, std::move(made));
        return value;
    }

private:
    template <typename T>
    friend class Installed;
    friend class ContextInstall;

    template <typename T>
    static constexpr char kKey = 0;  // its address is the slot key of T

    struct Slot {
        const void* key = nullptr;
        void* value = nullptr;
        std::shared_ptr<void> owned;
        uint64_t install = 0;  // the install now in place, 0 for none
    };

    void* FindValue(const void* key) const;
    Slot& SlotOf(const void* key);
    void Own(const void* key, void* value, std::shared_ptr<void> owned);

    std::vector<Slot> slots_;
    uint64_t nextInstall_ = 0;
    size_t liveInstalls_ = 0;
};

// The type-free half of Installed.
class ContextInstall {
public:
    ContextInstall(const ContextInstall&) = delete;
    ContextInstall& operator=(const ContextInstall&) = delete;

protected:
    ContextInstall(WorldContext& context, const void* key, void* value, std::shared_ptr<void> owned,
                   std::string (*typeName)());
    ~ContextInstall();

private:
    WorldContext& context_;
    const void* key_;
    std::string (*typeName_)();
    uint64_t id_;
    void* previousValue_;
    std::shared_ptr<void> previousOwned_;
    uint64_t previousInstall_;
};

template <typename T>
class Installed : public ContextInstall {
public:
    // T is named, never deduced: the slot is the interface's, not the implementation's.
    Installed(WorldContext& context, std::type_identity_t<T>& value)
        : ContextInstall(context, &WorldContext::kKey<T>, &value, nullptr, &TypeNameOf<T>) {}
    Installed(WorldContext& context, std::unique_ptr<T> owned)
        : Installed(context, std::shared_ptr<T>(std::move(owned))) {}
    // World overloads: World.h includes this header, so they resolve its context lazily.
    template <typename W>
    requires std::is_same_v<W, World> Installed(W& world, std::type_identity_t<T>& value)
        : Installed(world.Context(), value) {}
    template <typename W>
    requires std::is_same_v<W, World> Installed(W& world, std::unique_ptr<T> owned)
        : Installed(world.Context(), std::move(owned)) {}

private:
    // The value's address is read before the pointer moves into the slot.
    Installed(WorldContext& context, std::shared_ptr<T> owned)
        : ContextInstall(context, &WorldContext::kKey<T>, owned.get(), owned, &TypeNameOf<T>) {}
};

}  // namespace engine
