#pragma once
// Base of everything a Handle can point at: scene objects, components, and the services that
// screens reach without owning them (asset files, the save manager).
//
// Each object holds a life token; a Handle keeps a weak reference to it, so a handle to a
// destroyed object reads as none instead of dangling. Destruction itself is deferred by
// the World (Destroy marks, the end of the frame frees); until then IsDestroying() is true
// and handles still resolve.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the life of the process; never reused.
    uint64_t InstanceId() const { return id_; }
    bool IsDestroying() const { return destroying_; }

protected:
    Object();

private:
    template <typename T>
    friend class Handle;
    friend class World;

    std::shared_ptr<const char> life_;
    uint64_t id_;
    bool destroying_ = false;
};

}  // namespace engine
