/*
 * Keeps two independent first-in, first-out queues, one per kind of advert, and translates
 * outcomes to and from script words. Queue lets in just what Allowed accepts, so Next hands out
 * outcomes that fit their kind without checking again. The listener hears of both ends of an
 * outcome's stay.
 */
#include "platform/services/ScriptedAdOutcomes.h"

#include <array>
#include <utility>

namespace services {

namespace {

constexpr std::array<std::pair<AdOutcome, std::string_view>, 6> kNames{{
    {AdOutcome::Reward, "reward"},
    {AdOutcome::EarlyClose, "earlyclose"},
    {AdOutcome::Offline, "offline"},
    {AdOutcome::NotLoaded, "notloaded"},
    {AdOutcome::Failed, "failed"},
    {AdOutcome::Shown, "shown"},
}};

}  // namespace

bool ScriptedAdOutcomes::Allowed(AdKind kind, AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::NotLoaded:
        case AdOutcome::Failed:
            return true;
        case AdOutcome::Shown:
            return kind == AdKind::Interstitial;
        // Reward, EarlyClose and Offline land here; an outcome added to the enum without its own
        // case would count as rewarded only.
        default:
            return kind == AdKind::Rewarded;
    }
}

bool ScriptedAdOutcomes::Queue(AdKind kind, AdOutcome outcome) {
    if (!Allowed(kind, outcome)) return false;
    QueueOf(kind).push_back(outcome);
    if (listener_) listener_(kind, outcome, false);
    return true;
}

std::optional<AdOutcome> ScriptedAdOutcomes::Next(AdKind kind) {
    std::deque<AdOutcome>& queue = QueueOf(kind);
    if (queue.empty()) return std::nullopt;
    AdOutcome outcome = queue.front();
    queue.pop_front();
    // The outcome is already off the queue, so a listener that asks Queued sees the count without
    // it.
    if (listener_) listener_(kind, outcome, true);
    return outcome;
}

size_t ScriptedAdOutcomes::Queued(AdKind kind) const {
    return kind == AdKind::Rewarded ? rewarded_.size() : interstitial_.size();
}

std::string_view ScriptedAdOutcomes::Name(AdOutcome outcome) {
    // A linear search of the same table serves both directions, so Name and Parse cannot disagree.
    for (const auto& [value, name] : kNames)
        if (value == outcome) return name;
    return "?";
}

std::optional<AdOutcome> ScriptedAdOutcomes::Parse(std::string_view word) {
    for (const auto& [value, name] : kNames)
        if (name == word) return value;
    return std::nullopt;
}

std::string_view ScriptedAdOutcomes::Name(AdKind kind) {
    return kind == AdKind::Rewarded ? "rewarded" : "interstitial";
}

}  // namespace services
