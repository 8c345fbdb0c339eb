#pragma once
// The voice table of a sound back end. A voice id carries its slot and a generation, so an id
// kept by a destroyed voice never reaches the voice that reuses the slot. Voice types need the
// fields `bool inUse` and `uint32_t generation`.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Debug.h"

template <class Voice, int Capacity>
class VoiceSlots {
public:
    static constexpr int kSlotBits = 8;
    static_assert(Capacity <= (1 << kSlotBits), "slot numbers must fit their bits");

    VoiceSlots() { voices_.reserve(Capacity); }

    Voice* Find(AudioDevice::VoiceId id) {
        if (id < 0) return nullptr;
        const auto slot = static_cast<std::size_t>(id & ((1 << kSlotBits) - 1));
        const auto generation = static_cast<uint32_t>(id >> kSlotBits);
        if (slot >= voices_.size()) return nullptr;
        Voice& v = voices_[slot];
        return v.inUse && v.generation == generation ? &v : nullptr;
    }
    const Voice* Find(AudioDevice::VoiceId id) const { return const_cast<VoiceSlots*>(this)->Find(id); }

    // A slot not in use (the table grows up to its capacity); -1, with one warning the first
    // time, when every slot is taken.
    int FreeSlot() {
        std::size_t slot = 0;
        while (slot < voices_.size() && voices_[slot].inUse) ++slot;
        if (slot == voices_.size()) {
            if (voices_.size() >= static_cast<std::size_t>(Capacity)) {
                if (!fullWarned_)
                    Debug::LogWarning("Too many audio sources (" + std::to_string(Capacity) +
                                      "); later ones are silent");
                fullWarned_ = true;
                return -1;
            }
            voices_.emplace_back();
        }
        return static_cast<int>(slot);
    }

    // Marks the slot's voice in use under a new generation and returns its id.
    AudioDevice::VoiceId Take(int slot) {
        Voice& v = voices_[static_cast<std::size_t>(slot)];
        v.inUse = true;
        v.generation = (v.generation + 1) & 0x3FFFFF;  // ids stay positive
        return static_cast<AudioDevice::VoiceId>(v.generation << kSlotBits | static_cast<uint32_t>(slot));
    }

    Voice& operator[](int slot) { return voices_[static_cast<std::size_t>(slot)]; }
    std::vector<Voice>& All() { return voices_; }
    const std::vector<Voice>& All() const { return voices_; }

private:
    std::vector<Voice> voices_;
    bool fullWarned_ = false;
};
