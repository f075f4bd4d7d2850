/*
 * Loads a dialog class's template once per run and makes the copies that are shown. ShowComponent
 * asks Cached first: a hit is copied at once and handed out by Deliver, a miss returns a stream
 * that loads on subscription, passes the result through Accept and then copies it. The loaded
 * templates sit in the current World's context, in a list searched by the cache object's address,
 * so a cache has to stay at one address while it is in use.
 */
#include "game/dialogs/DialogTemplateCache.h"

#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"
#include "platform/engine/ModalPanel.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"

namespace {

// Holds the copy by handle because a subscriber may come later than the show: if the dialog is
// gone by then, or was never made, the stream only completes.
rx::Observable<engine::Component*> Deliver(engine::Handle<engine::Component> made) {
    return rx::Observable<engine::Component*>(
        [made](std::shared_ptr<rx::Observer<engine::Component*>> observer) {
            if (engine::Component* c = made.Get()) observer->OnNext(c);
            observer->OnCompleted();
            return rx::Subscription::Empty();
        });
}

bool Usable(const engine::SceneObject* parent) {
    return parent && !parent->IsDestroying();
}

// What one World's dialog classes have loaded, by their cache (a handful: a list is faster
// than a hash).
struct LoadedDialogTemplates {
    struct Entry {
        const DialogTemplateCache* cache = nullptr;
        uint64_t serial = 0;  // of the Resources it came from
        std::shared_ptr<const engine::Template> loaded;
        // The run whose missing root component was already logged. It is separate from serial,
        // which a rejected template never sets.
        uint64_t reportedSerial = 0;
    };
    std::vector<Entry> entries;

    Entry* Find(const DialogTemplateCache* cache) {
        for (Entry& e : entries)
            if (e.cache == cache) return &e;
        return nullptr;
    }
    // The reference points into the vector, so a later call that adds an entry can invalidate it;
    // use it at once.
    Entry& Of(const DialogTemplateCache* cache) {
        if (Entry* e = Find(cache)) return *e;
        entries.push_back(Entry{cache, 0, nullptr, 0});
        return entries.back();
    }
};

}  // namespace

DialogTemplateCache::TemplatePtr DialogTemplateCache::Cached() const {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    const engine::WorldContext& context = world->Context();
    auto* resources = context.Find<engine::Resources>();
    auto* loaded = context.Find<LoadedDialogTemplates>();
    if (!resources || !loaded) return nullptr;
    const LoadedDialogTemplates::Entry* entry = loaded->Find(this);
    // A template from an earlier Resources counts as not loaded: with 3 stored and 4 current this
    // returns null, and the next accepted load overwrites the entry.
    if (!entry || entry->serial != resources->Serial()) return nullptr;
    return entry->loaded;
}

// The serial is the one read when the load began, so a template arriving after a change of
// Resources is not filed under the new one. Without a World a good template is still accepted,
// just not kept.
bool DialogTemplateCache::Accept(const TemplatePtr& loaded, uint64_t serial) const {
    // Null: Resources has already said why, once for the run.
    if (!loaded) return false;
    engine::World* world = engine::World::Current();
    LoadedDialogTemplates::Entry* entry =
        world ? &world->Context().Get<LoadedDialogTemplates>().Of(this) : nullptr;
    // Checked before storing, so that whatever Cached returns has the component Copy needs.
    if (!rootCheck_(*loaded)) {
        if (!entry || entry->reportedSerial != serial) {
            if (entry) entry->reportedSerial = serial;
            engine::Log::Error(path_ + ": the template's root has no " + componentName_ +
                               "; no dialog is shown");
        }
        return false;
    }
    if (entry) {
        entry->serial = serial;
        entry->loaded = loaded;
    }
    return true;
}

engine::Component* DialogTemplateCache::Copy(const engine::Template& source,
                                             engine::SceneObject& parent,
                                             const Setup& setup) const {
    engine::SceneObject& copy = source.Instantiate(parent.GetWorld(), &parent);
    copy.SetLocalScale({1.0f, 1.0f});
    engine::ModalPanel::On(copy);  // no tap on a dialog reaches the story beneath
    // Used below without a null test: this relies on the root check in Accept, which both paths to
    // Copy have passed.
    engine::Component* component = finder_(copy);
    setup(*component);
    return component;
}

rx::Observable<engine::Component*> DialogTemplateCache::ShowComponent(engine::SceneObject& parent,
                                                                      Setup setup) {
    if (TemplatePtr cached = Cached()) {
        if (!Usable(&parent)) return Deliver(nullptr);
        // Copied now, not on subscription, so the dialog appears even if nobody subscribes, and
        // several subscribers get the same one.
        return Deliver(Copy(*cached, parent, setup));
    }
    // The parent may be destroyed while the load runs, so the stream keeps a handle and looks it
    // up again on arrival. The cache itself is captured as a plain pointer and has to outlive the
    // load.
    engine::Handle<engine::SceneObject> parentHandle(parent);
    return rx::Observable<engine::Component*>(
        [this, parentHandle,
         setup = std::move(setup)](std::shared_ptr<rx::Observer<engine::Component*>> observer) {
            engine::Resources* resources = engine::Resources::Current();
            if (!resources) {
                engine::Log::Error(path_ + ": no Resources to load the dialog from");
                observer->OnCompleted();
                return rx::Subscription::Empty();
            }
            return resources->LoadAsync(path_).Subscribe(
                [this, serial = resources->Serial(), parentHandle, setup,
                 observer](const TemplatePtr& loaded) {
                    // Leaving early here or below sends no value; the completion callback still
                    // ends the stream.
                    if (!Accept(loaded, serial)) return;
                    engine::SceneObject* target = parentHandle.Get();
                    if (!Usable(target)) return;
                    observer->OnNext(Copy(*loaded, *target, setup));
                },
                [observer](std::exception_ptr error) { observer->OnError(error); },
                [observer] { observer->OnCompleted(); });
        });
}
