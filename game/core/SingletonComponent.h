#pragma once
// Base of the game-wide components (GameManager, AdManager, FirebaseManager): one live
// instance per type in each World, found on demand in the current World (and remembered in
// its context), kept across scene loads; a duplicate placed in a later scene removes itself
// when it is created.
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

    // The current World's live T, searched for in its loaded scenes when none is stored.
    // Every access made while there is none searches and logs again.
    static T* Instance() {
        engine::World* world = engine::World::Current();
        if (!world) {
            engine::Log::Error(engine::TypeNameOf<T>() + MissingText);
            return nullptr;
        }
        return InstanceIn(*world);
    }

protected:
    void Awake() override {
        T* instance = InstanceIn(GetWorld());
        if (instance && static_cast<const SingletonComponent*>(instance) == this) {
            GetWorld().MarkSurvivesSceneLoads(Owner());
            return;
        }
        GetWorld().Destroy(*this);
        engine::Log::Error(engine::TypeNameOf<T>() + DuplicateText +
                           (instance ? instance->Owner().Name() : std::string()) + " です.");
    }

private:
    // A handle, so a destroyed instance reads as none.
    struct Remembered {
        engine::Handle<T> instance;
    };

    static T* InstanceIn(engine::World& world) {
        Remembered& remembered = world.Context().Get<Remembered>();
        if (T* live = remembered.instance.Get()) return live;
        T* found = world.FindObjectOfType<T>();
        remembered.instance = found;
        if (!found) engine::Log::Error(engine::TypeNameOf<T>() + MissingText);
        return found;
    }
};

}  // namespace Scripts
