#pragma once
// The observer list behind subjects and frame hooks: a vector of slots reused across
// emissions, safe against changes while it is being walked.
//
// During a pass, Remove only marks the slot, so the observer that is running (and any
// other) stays alive; marked slots are pruned when the outermost pass ends. Slots added
// during a pass lie beyond the pass's limit and are not visited by it. Outside a pass,
// Remove erases at once. Ids grow with every Add and pruning keeps order, so lookups
// are binary searches.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace rx::detail {

template <typename Payload>
class SlotList {
public:
    struct Slot {
        uint64_t id;
        bool live;
        Payload payload;
    };

    // Walk slots [0, Limit()) and skip those LiveAt() gives as null. Index the list
    // again after every call out: an Add may have moved the vector.
    class Pass {
    public:
        explicit Pass(SlotList& list) : list_(list), limit_(list.slots_.size()) { ++list_.passes_; }
        ~Pass() {
            if (--list_.passes_ == 0 && list_.dirty_) list_.Prune();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        size_t Limit() const { return limit_; }

    private:
        SlotList& list_;
        size_t limit_;
    };

    SlotList() = default;
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;

    uint64_t Add(Payload payload) {
        uint64_t id = nextId_++;
        slots_.push_back(Slot{id, true, std::move(payload)});
        ++live_;
        return id;
    }

    void Remove(uint64_t id) {
        auto it = std::lower_bound(slots_.begin(), slots_.end(), id,
                                   [](const Slot& s, uint64_t v) { return s.id < v; });
        if (it == slots_.end() || it->id != id || !it->live) return;
        RemoveAt(static_cast<size_t>(it - slots_.begin()));
    }

    void RemoveAt(size_t index) {
        Slot& slot = slots_[index];
        if (!slot.live) return;
        slot.live = false;
        --live_;
        if (passes_ > 0) {
            dirty_ = true;
            return;
        }
        Payload dead = std::move(slot.payload);
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
        // `dead` is destroyed here, with the list already consistent: its destructor may
        // come back to this list.
    }

    // Empties the list and hands over the payloads, e.g. to send a final notification.
    // During a pass the slots keep their payloads until pruned, so the list hands copies.
    std::vector<Payload> TakeAll() {
        std::vector<Payload> out;
        out.reserve(live_);
        for (size_t i = 0; i < slots_.size(); ++i) {
            Slot& s = slots_[i];
            if (!s.live) continue;
            s.live = false;
            if (passes_ > 0) {
                out.push_back(s.payload);
            } else {
                out.push_back(std::move(s.payload));
            }
        }
        live_ = 0;
        if (passes_ > 0) {
            dirty_ = true;
        } else {
            slots_.clear();
        }
        return out;
    }

    Payload* LiveAt(size_t index) {
        Slot& s = slots_[index];
        return s.live ? &s.payload : nullptr;
    }
    uint64_t IdAt(size_t index) const { return slots_[index].id; }

    size_t LiveCount() const { return live_; }
    bool InPass() const { return passes_ > 0; }

private:
    void Prune() {
        std::vector<Payload> dead;
        size_t kept = 0;
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].live) {
                if (kept != i) slots_[kept] = std::move(slots_[i]);
                ++kept;
            } else {
                dead.push_back(std::move(slots_[i].payload));
            }
        }
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(kept), slots_.end());
        dirty_ = false;
        // As in RemoveAt: the dead payloads go only once the list is consistent.
    }

    std::vector<Slot> slots_;
    uint64_t nextId_ = 1;
    size_t live_ = 0;
    int passes_ = 0;
    bool dirty_ = false;
};

}  // namespace rx::detail
