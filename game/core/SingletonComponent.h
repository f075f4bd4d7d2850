#pragma once
// Base of the process-wide components (GameManager, AdManager, FirebaseManager): one live
// instance per type, found on demand, kept across scene loads; a duplicate placed in a
// later scene removes itself when it is created.
//
//   class GameManager : public Scripts::SingletonComponent<GameManager> { ... };
//   GameManager* gm = GameManager::Instance();   // none (and an error line) if no scene has one
//
// Derived classes that override Awake must call SingletonComponent<T>::Awake() first.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/World.h"

namespace Scripts {

template <typename T>
class SingletonComponent : public engine::Component {
public:
    static constexpr const char* MissingText =
        " をアタッチしているオブジェクトがシーンにありません";
    static constexpr const char* DuplicateText =
        " は他のオブジェクトに既にアタッチされているため破棄しました。アタッチされているオブジェク"
        "トは ";

    // The live T, searched for in the loaded scenes when none is stored. Every access made
    // while there is none searches and logs again.
    static T* Instance() {
        if (T* live = instance_.Get()) return live;
        engine::World* world = engine::World::Current();
        T* found = world ? world->FindObjectOfType<T>() : nullptr;
        instance_ = found;
        if (!found) engine::Log::Error(engine::TypeNameOf<T>() + MissingText);
        return found;
    }

protected:
    void Awake() override {
        T* instance = Instance();
        if (instance && static_cast<const SingletonComponent*>(instance) == this) {
            GetWorld().MarkSurvivesSceneLoads(Owner());
            return;
        }
        GetWorld().Destroy(*this);
        engine::Log::Error(engine::TypeNameOf<T>() + DuplicateText +
                           (instance ? instance->Owner().Name() : std::string()) + " です.");
    }

private:
    // A handle, so a destroyed instance (or one of a finished World) reads as none.
    static inline engine::Handle<T> instance_;
};

}  // namespace Scripts
