#pragma once
// The outcomes of the next advert requests, queued by a driver script or a test and taken
// by the scripted ad client, one per request, in order, per kind of advert.
//
//   services::ScriptedAdOutcomes ads;
//   engine::Installed<services::ScriptedAdOutcomes> installed(world, ads);
//   ads.Queue(services::AdKind::Rewarded, services::AdOutcome::EarlyClose);
//   ads.Next(services::AdKind::Rewarded);      // EarlyClose, then nullopt
//
// Rewarded adverts end in Reward, EarlyClose, Offline, NotLoaded or Failed; interstitials in
// Shown, NotLoaded or Failed (Queue refuses the rest). An empty queue answers nullopt: the
// client then uses its own default. Not supported: banner and native adverts.
#include <deque>
#include <functional>
#include <optional>
#include <string_view>

namespace services {

enum class AdKind { Rewarded, Interstitial };
enum class AdOutcome { Reward, EarlyClose, Offline, NotLoaded, Failed, Shown };

class ScriptedAdOutcomes {
public:
    // `taken` false: `outcome` was queued; true: a request took it.
    using Listener = std::function<void(AdKind kind, AdOutcome outcome, bool taken)>;

    // False when the outcome cannot end that kind of advert.
    bool Queue(AdKind kind, AdOutcome outcome);
    std::optional<AdOutcome> Next(AdKind kind);
    size_t Queued(AdKind kind) const;
    void SetListener(Listener listener) { listener_ = std::move(listener); }

    static bool Allowed(AdKind kind, AdOutcome outcome);
    // The script words: "reward", "earlyclose", "offline", "notloaded", "failed", "shown".
    static std::string_view Name(AdOutcome outcome);
    static std::optional<AdOutcome> Parse(std::string_view word);
    static std::string_view Name(AdKind kind);  // "rewarded", "interstitial"

private:
    std::deque<AdOutcome>& QueueOf(AdKind kind) {
        return kind == AdKind::Rewarded ? rewarded_ : interstitial_;
    }

    std::deque<AdOutcome> rewarded_;
    std::deque<AdOutcome> interstitial_;
    Listener listener_;
};

}  // namespace services
