#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// 16-bit PCM, interleaved when stereo. Only mono clips can be panned.
class AudioClip {
public:
    AudioClip(std::string clipName, int rate, int channelCount, std::vector<int16_t> pcm);
    // A clip of `frames` frames of silence that holds no samples: where nothing is heard (a
    // headless run) it times and loops like the real clip without the cost of making it.
    static std::shared_ptr<const AudioClip> Silent(std::string clipName, int rate, int channelCount,
                                                   std::size_t frames);

    std::string name;
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Empty for a silent clip.
    const std::vector<int16_t>& Samples() const { return samples_; }
    std::size_t FrameCount() const { return frames_; }
    float length() const { return sampleRate_ ? static_cast<float>(FrameCount()) / sampleRate_ : 0.f; }
    uint64_t Id() const { return id_; }

private:
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
    std::size_t frames_;
    uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;
