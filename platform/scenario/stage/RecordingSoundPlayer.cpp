/*
 * Keeps a log of started sounds and works out the rest from it: whether a sound plays is computed
 * on each query from its start time, its length and the frame clock, so nothing has to tick.
 * Entries are appended and not removed, which keeps an id equal to its index plus one.
 */
#include "platform/scenario/stage/RecordingSoundPlayer.h"

namespace scenario {

double RecordingSoundPlayer::Length(std::string_view name) const {
    auto it = lengths_.find(std::string(name));
    return it == lengths_.end() ? defaultLength_ : it->second;
}

SoundPlayer::Id RecordingSoundPlayer::Play(const SoundRequest& request) {
    Id id = played_.size() + 1;
    played_.push_back({id, request, clock_.seconds, std::nullopt});
    return id;
}

const RecordingSoundPlayer::Played* RecordingSoundPlayer::Find(Id id) const {
    if (id == 0 || id > played_.size()) return nullptr;
    return &played_[id - 1];
}

bool RecordingSoundPlayer::Playing(const Played& p) const {
    // The length is looked up at query time, so a later SetLength also affects sounds already
    // started.
    if (p.stoppedAt) return false;
    // Frame times are sums of 1/60: the margin keeps a 1 s sound from ending a frame late.
    return p.request.loop || clock_.seconds + 1e-6 < p.startedAt + Length(p.request.name);
}

void RecordingSoundPlayer::Stop(Id id) {
    const Played* p = Find(id);
    // A sound that ran out by itself keeps stoppedAt empty, so the history tells it from one that
    // was cut.
    if (p && Playing(*p)) played_[id - 1].stoppedAt = clock_.seconds;
}

bool RecordingSoundPlayer::IsPlaying(Id id) const {
    const Played* p = Find(id);
    return p && Playing(*p);
}

void RecordingSoundPlayer::SetVolume(Id id, float volume) {
    if (Find(id)) played_[id - 1].request.volume = volume;
}

std::vector<std::string> RecordingSoundPlayer::PlayingNames(SoundChannel channel) const {
    std::vector<std::string> names;
    for (const Played& p : played_)
        if (p.request.channel == channel && Playing(p)) names.push_back(p.request.name);
    return names;
}

}  // namespace scenario
