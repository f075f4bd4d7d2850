#pragma once
// A weak reference to a scene object or component that reads as none once its target is
// destroyed. Asynchronous completions (adverts, downloads, dialogs) capture handles, never
// raw pointers.
//
//   Handle<Dialog> dialog(*this);
//   post([dialog] { if (auto* d = dialog.Get()) d->Close(); });
//
// A handle does not keep its target alive and is not thread-safe: resolve it on the main
// thread only. `->` and `*` are for a target known to be alive: on an empty or dead handle
// they abort with a message (resolve with Get() and test it where the target may be gone).
#include <memory>
#include <type_traits>

#include "platform/engine/Object.h"

namespace engine {

namespace detail {
[[noreturn]] void DeadHandleDereferenced(bool hadTarget);
}  // namespace detail

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {
        if (target) {
            life_ = static_cast<const Object*>(target)->life_;
            ptr_ = target;
        }
    }
    Handle(T& target) : Handle(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : life_(other.life_), ptr_(other.Get()) {}

    // The target, or nullptr when there is none or it has been destroyed.
    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Alive(); }
    T& operator*() const { return *Alive(); }
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    template <typename U>
    friend class Handle;
    T* Alive() const {
        T* target = Get();
        if (!target) detail::DeadHandleDereferenced(ptr_ != nullptr);
        return target;
    }
    std::weak_ptr<const char> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
