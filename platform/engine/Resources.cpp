/*
 * Loads templates, pictures and animator controllers by path and caches each outcome, with null
 * for a failure so that it is not tried or logged again. Synchronous loads read the file on the
 * calling thread. An asynchronous template load becomes a job for one loader thread, which reads
 * and parses, then posts the outcome to the main thread, where Complete fills the cache and
 * answers the subscribers. The caches have no lock because only the main thread touches them; the
 * mutex guards just the job queue and the stop flag.
 */
#include "platform/engine/Resources.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/AnimatorController.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/engine/ResourcePath.h"
#include "platform/engine/World.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using TemplatePtr = Resources::TemplatePtr;

// Shared by all Resources, so a new one, or one that has run Forget, takes a number not used
// before.
std::atomic<uint64_t> serials{0};

// Templates are a few kilobytes; anything this large is a mistake, not a screen.
constexpr uintmax_t kMaxTemplateBytes = 8u << 20;

// One subscriber waiting for a load; emptied when delivered or disposed.
struct Delivery {
    std::shared_ptr<rx::Observer<TemplatePtr>> observer;
};

void Deliver(Delivery& delivery, const TemplatePtr& result) {
    // Moved out before the calls, so a second delivery finds nothing, and the local pointer keeps
    // the observer alive even if its callback disposes the subscription.
    std::shared_ptr<rx::Observer<TemplatePtr>> observer = std::move(delivery.observer);
    if (!observer) return;
    observer->OnNext(result);
    observer->OnCompleted();
}

// A path being loaded on the loader thread, or (done) the outcome handed to late
// subscribers.
struct AsyncLoad {
    bool done = false;
    TemplatePtr result;
    // Each Delivery is shared with its Subscription, so disposing empties it in place and the list
    // need not be searched.
    std::vector<std::shared_ptr<Delivery>> waiting;
};

// What a read hands back: a template, or null with the line to log, since logging must wait for
// the main thread.
struct Outcome {
    TemplatePtr result;
    std::string error;
};

// "Prefabs/Dialog" gives "Dialog"; a path without a slash is returned whole.
std::string_view LastPart(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Runs on the loader thread: nothing here may log or touch the World.
Outcome ReadTemplate(const fs::path& file, const std::string& source, std::string_view name,
                     const ComponentRegistry& registry) {
    std::error_code ec;
    // The error_code overloads report failure instead of throwing; an exception leaving the loader
    // thread would end the program.
    if (!fs::is_regular_file(file, ec)) return {nullptr, source + ": no such file"};
    // Measured before reading, so an oversized file is never pulled into memory.
    uintmax_t size = fs::file_size(file, ec);
    if (ec) return {nullptr, source + ": cannot be read (" + ec.message() + ")"};
    if (size > kMaxTemplateBytes) return {nullptr, source + ": larger than 8 MiB"};
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the fail bit set and an empty text, which would
    // otherwise go to the parser.
    if (!in && !in.eof()) return {nullptr, source + ": cannot be read"};
    Outcome out;
    out.result = Template::Parse(text, source, registry, out.error);
    if (out.result && out.result->Name() != name) {
        out.error = source + ": " + out.result->Name() + ": the root object must be named '" +
                    std::string(name) + "', like its file";
        out.result = nullptr;
    }
    return out;
}

// Case matters: "A.PNG" does not match, so LoadTexture would look for "A.PNG.png". A bare ".png"
// does not count either, as a name must come before the extension.
bool HasPictureExtension(std::string_view path) {
    for (std::string_view ext : {".png", ".jpg", ".jpeg"})
        if (path.size() > ext.size() && path.substr(path.size() - ext.size()) == ext) return true;
    return false;
}

}  // namespace

// Main-thread state kept behind a shared_ptr, so that work posted by the loader can hold it weakly
// and do nothing once the Resources is gone.
struct Resources::Shared {
    Shared(fs::path r, const ComponentRegistry& reg, rx::FrameScheduler::Link link)
        : root(std::move(r)), registry(reg), mainThread(std::move(link)) {
        fs::path normal = root.lexically_normal();
        // A root such as "data/templates/" has an empty filename; dropping the slash makes the
        // display name "templates".
        if (normal.filename().empty()) normal = normal.parent_path();
        display = normal.filename().generic_string();
    }

    // How error lines name a file: "templates/Prefabs/Dialog.json".
    std::string Source(std::string_view path, std::string_view extension) const {
        return display + "/" + std::string(path) + std::string(extension);
    }

    // Refused paths are cached as failures like broken files, so they too log once.
    std::optional<fs::path> Resolve(std::string_view path, std::string_view extension) const {
        std::string why;
        auto file = ResourcePath::Resolve(root, path, extension, why);
        if (!file) Log::Error("Resources: refused '" + std::string(path) + "': the path " + why);
        return file;
    }

    // Main thread: a load finished on the loader thread.
    void Complete(const std::string& path, Outcome outcome) {
        std::shared_ptr<AsyncLoad> load;
        if (auto it = loading.find(path); it != loading.end()) {
            // Taken out of `loading`, and the template cached, before any observer runs: a
            // callback that asks for the same path again then gets the cached outcome.
            load = std::move(it->second);
            loading.erase(it);
        }
        TemplatePtr result;
        if (auto cached = templates.find(path); cached != templates.end()) {
            // A synchronous Load of the same path got there first (and logged any failure).
            result = cached->second;
        } else {
            result = outcome.result;
            templates.emplace(path, result);
            if (!result) Log::Error(outcome.error);
        }
        if (!load) return;
        load->done = true;
        load->result = result;
        // Moved to a local so the list cannot change while it is walked. An observer that
        // subscribes again from its callback sees done and is answered from the queue.
        std::vector<std::shared_ptr<Delivery>> waiting = std::move(load->waiting);
        for (auto& d : waiting) Deliver(*d, result);
    }

    fs::path root;
    std::string display;
    const ComponentRegistry& registry;
    rx::FrameScheduler::Link mainThread;
    std::unordered_map<std::string, TemplatePtr> templates;  // null: failed, already logged
    // Paths queued or being read, one entry each; further requests for a path join its entry
    // instead of queuing a second read.
    std::unordered_map<std::string, std::shared_ptr<AsyncLoad>> loading;
    std::unordered_map<std::string, std::shared_ptr<const Texture>> textures;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> controllers;
};

// One worker thread that takes jobs in the order queued. A Job carries its own copies of path,
// file and source name, so the thread needs nothing from Shared to do the read.
struct Resources::Loader {
    struct Job {
        std::string path;
        fs::path file;
        std::string source;
    };

    Loader(std::weak_ptr<Shared> s, const ComponentRegistry& r, rx::FrameScheduler::Link link)
        : shared(std::move(s)), registry(r), mainThread(std::move(link)) {}

    ~Loader() {
        {
            // Set under the mutex so that the change cannot fall between the worker's test of the
            // condition and its going to sleep, which would lose the wake-up and hang the join.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void Enqueue(Job job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
        // Starting the thread after the push and the notify loses nothing: Run tests the queue
        // before it waits.
        if (!thread.joinable()) thread = std::thread([this] { Run(); });
    }

    void Run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                // Stopping wins over queued jobs: the one being read is finished, the rest are
                // dropped, and ~Resources answers their subscribers.
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs without the lock, so queuing another job never waits for a file to be read.
            Outcome outcome = ReadTemplate(job.file, job.source, LastPart(job.path), registry);
            // Holds the cache weakly: what this thread drops must not be main-thread state.
            mainThread.Post(
                [weak = shared, path = std::move(job.path), outcome = std::move(outcome)] {
                    if (auto s = weak.lock()) s->Complete(path, outcome);
                });
        }
    }

    std::weak_ptr<Shared> shared;
    // Used by the loader thread as well as the main one, so it must outlive both.
    const ComponentRegistry& registry;
    rx::FrameScheduler::Link mainThread;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread thread;  // started by the first asynchronous load
};

// Both Shared and Loader post through the World's scheduler. Installing the object in the World is
// what lets Current() find it.
Resources::Resources(std::filesystem::path root, World& world, const ComponentRegistry& registry)
    : shared_(std::make_shared<Shared>(std::move(root), registry, world.Scheduler().GetLink())),
      loader_(std::make_unique<Loader>(shared_, registry, world.Scheduler().GetLink())),
      serial_(++serials),
      installed_(std::make_unique<Installed<Resources>>(world, *this)) {}

Resources::~Resources() {
    // Must come first: after the join no new outcome can be posted. One already posted finds its
    // weak pointer empty, because shared_ goes with this object.
    loader_.reset();  // joins the loader thread
    // Loads still in flight will never complete here; their subscribers get null.
    for (auto& [path, load] : shared_->loading) {
        // An Observable may outlive this object; with done set and the result still null, a later
        // Subscribe is answered with null instead of waiting forever.
        load->done = true;
        // The list travels with the posted work, so no observer runs inside the destructor.
        std::vector<std::shared_ptr<Delivery>> waiting = std::move(load->waiting);
        if (!waiting.empty())
            shared_->mainThread.Post([waiting] {
                for (auto& d : waiting) Deliver(*d, nullptr);
            });
    }
    shared_->loading.clear();
}

// Counts paths, not subscribers: two requests for one path are one pending load.
size_t Resources::PendingLoads() const {
    return shared_->loading.size();
}

Resources* Resources::Current() {
    World* world = World::Current();
    return world ? world->Context().Find<Resources>() : nullptr;
}

const std::filesystem::path& Resources::Root() const {
    return shared_->root;
}

void Resources::Forget() {
    // Failures are forgotten too, so a broken path is tried and logged anew. Resources already
    // handed out stay alive through their shared_ptr.
    shared_->templates.clear();
    shared_->textures.clear();
    shared_->controllers.clear();
    serial_ = ++serials;
}

// Does not wait for an asynchronous load of the same path: it reads the file itself, and Complete
// later keeps this result and drops its own.
TemplatePtr Resources::Load(std::string_view path) {
    std::string key(path);
    if (auto it = shared_->templates.find(key); it != shared_->templates.end()) return it->second;
    TemplatePtr result;
    if (auto file = shared_->Resolve(path, ".json")) {
        Outcome outcome =
            ReadTemplate(*file, shared_->Source(path, ".json"), LastPart(path), shared_->registry);
        if (!outcome.result) Log::Error(outcome.error);
        result = std::move(outcome.result);
    }
    // Stored whatever the outcome: a refused path or a broken file becomes null and is answered
    // from the cache next time.
    shared_->templates.emplace(std::move(key), result);
    return result;
}

// The read starts with this call, not with Subscribe. A path already cached or refused gives a
// load that is done from the start, one in flight is joined, and any other is queued. Each
// subscription then gets a Delivery of its own.
rx::Observable<TemplatePtr> Resources::LoadAsync(std::string_view path) {
    std::string key(path);
    std::shared_ptr<AsyncLoad> load;
    if (auto it = shared_->templates.find(key); it != shared_->templates.end()) {
        load = std::make_shared<AsyncLoad>();
        load->done = true;
        load->result = it->second;
    } else if (auto in = shared_->loading.find(key); in != shared_->loading.end()) {
        load = in->second;
    } else if (auto file = shared_->Resolve(path, ".json")) {
        load = std::make_shared<AsyncLoad>();
        shared_->loading.emplace(key, load);
        loader_->Enqueue({key, *file, shared_->Source(path, ".json")});
    } else {
        // Resolve has logged the refusal; caching null sends the next request to the first branch,
        // with no second line.
        shared_->templates.emplace(key, nullptr);
        load = std::make_shared<AsyncLoad>();
        load->done = true;
    }

    rx::FrameScheduler::Link mainThread = shared_->mainThread;
    return rx::Observable<TemplatePtr>(
        [load, mainThread](std::shared_ptr<rx::Observer<TemplatePtr>> observer) {
            // Shared by the queue or waiting list and the Subscription: disposing before the
            // answer arrives clears the observer, and Deliver then does nothing.
            auto delivery = std::make_shared<Delivery>(Delivery{std::move(observer)});
            if (load->done)
                // Even a finished load answers from the queue, never inside Subscribe.
                mainThread.Post([delivery, result = load->result] { Deliver(*delivery, result); });
            else
                load->waiting.push_back(delivery);
            return rx::Subscription([delivery] { delivery->observer.reset(); });
        });
}

std::shared_ptr<const Texture> Resources::LoadTexture(std::string_view path) {
    std::string key(path);
    if (auto it = shared_->textures.find(key); it != shared_->textures.end()) return it->second;
    std::shared_ptr<const Texture> texture;
    bool found = false;
    std::vector<std::string_view> extensions = {".png", ".jpg", ".jpeg"};
    if (HasPictureExtension(path)) extensions = {""};
    // The first file that exists decides: with both A.png and A.jpg present, "A" is A.png, and if
    // that one does not decode, A.jpg is not tried.
    for (std::string_view ext : extensions) {
        auto file = shared_->Resolve(path, ext);
        if (!file) {
            found = true;  // refused and logged
            break;
        }
        std::error_code ec;
        if (!fs::is_regular_file(*file, ec)) continue;
        found = true;
        std::string error;
        texture = ImageDecoder::DecodeFile(key, *file, error);
        if (!texture) Log::Error(shared_->Source(path, ext) + ": " + error);
        break;
    }
    // A refused path or a picture that failed to decode has already logged its own line, so only a
    // missing file is reported here.
    if (!found)
        Log::Error(shared_->Source(path, "") + (extensions.size() > 1
                                                    ? ": no such picture (.png, .jpg or .jpeg)"
                                                    : ": no such picture"));
    // A null texture is cached as well, which spares a missing picture another search on disk.
    shared_->textures.emplace(std::move(key), texture);
    return texture;
}

// Works on the calling thread like Load and caches null for a refused path, a missing file or a
// controller that LoadFile does not return.
std::shared_ptr<const AnimatorController> Resources::LoadAnimatorController(std::string_view path) {
    std::string key(path);
    if (auto it = shared_->controllers.find(key); it != shared_->controllers.end())
        return it->second;
    std::shared_ptr<const AnimatorController> controller;
    if (auto file = shared_->Resolve(path, ".json")) {
        std::error_code ec;
        if (fs::is_regular_file(*file, ec))
            controller = AnimatorController::LoadFile(*file);
        else
            Log::Error(shared_->Source(path, ".json") + ": no such file");
    }
    shared_->controllers.emplace(std::move(key), controller);
    return controller;
}

}  // namespace engine
