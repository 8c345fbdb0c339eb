/*
 * Builds PCM clips, each with its own id, and sample-free clips that only carry a frame count.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <utility>

namespace {
uint64_t NextClipId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

// An incomplete last frame is not counted: 5 samples in 2 channels make 2 frames. A channel count
// of zero or less gives 0 frames.
AudioClip::AudioClip(std::string clipName, int rate, int channelCount, std::vector<int16_t> pcm)
    : name(std::move(clipName)),
      sampleRate_(rate),
      channels_(channelCount),
      samples_(std::move(pcm)),
      frames_(channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0),
      id_(NextClipId()) {}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string clipName, int rate, int channelCount,
                                                   std::size_t frames) {
    auto clip = std::make_shared<AudioClip>(std::move(clipName), rate, channelCount, std::vector<int16_t>{});
    // The constructor counted 0 frames from the empty samples, so the requested count is set
    // afterwards.
    clip->frames_ = channelCount > 0 ? frames : 0;
    return clip;
}
