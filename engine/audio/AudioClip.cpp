#include "engine/audio/AudioClip.h"

#include <atomic>
#include <utility>

namespace {
uint64_t NextClipId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

AudioClip::AudioClip(std::string clipName, int rate, int channelCount, std::vector<int16_t> pcm)
    : name(std::move(clipName)),
      sampleRate_(rate),
      channels_(channelCount),
      samples_(std::move(pcm)),
      id_(NextClipId()) {}
