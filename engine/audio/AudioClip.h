#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// 16-bit PCM, interleaved when stereo. Only mono clips can be panned.
class AudioClip {
public:
    AudioClip(std::string clipName, int rate, int channelCount, std::vector<int16_t> pcm);

    std::string name;
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<int16_t>& Samples() const { return samples_; }
    std::size_t FrameCount() const { return channels_ ? samples_.size() / channels_ : 0; }
    float length() const { return sampleRate_ ? static_cast<float>(FrameCount()) / sampleRate_ : 0.f; }
    uint64_t Id() const { return id_; }

private:
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
    uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;
