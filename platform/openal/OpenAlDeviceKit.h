#pragma once
// What the OpenAL device's files share: the extension entry points, limits and small helpers.
// Internal to platform/openal.
#include "platform/openal/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <string>

#include "engine/core/Debug.h"

#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif

struct OpenAlDevice::Api {
    LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT formatSupported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
    bool disconnectExt = false;
};

namespace openal_detail {

constexpr float kMaxPitch = 10.f;
// The largest piece mixed at once when no fade is moving.
constexpr int kMaxMixFrames = 1024;
// The output stream: this many buffers of about 12 ms queued on the system's device, enough to ride
// out the feeding thread being kept waiting on a busy machine.
constexpr int kStreamBuffers = 6;
static_assert(2 * OpenAlDevice::kMaxVoices + OpenAlDevice::kOneShotSources <= 160, "stay well under 256 AL sources");

inline ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
inline ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

template <typename Fn>
inline Fn Proc(ALCdevice* device, const char* name) {
    void* p = alcGetProcAddress(device, name);
    Fn fn = nullptr;
    static_assert(sizeof(fn) == sizeof(p));
    std::memcpy(&fn, &p, sizeof(fn));  // object to function pointer without a pedantic cast
    return fn;
}

inline float Clamp(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

inline VoiceParams Sanitized(const VoiceParams& p) {
    VoiceParams s = p;
    s.volume = Clamp(p.volume, 0.f, 1.f, 1.f);
    s.pan = Clamp(p.pan, -1.f, 1.f, 0.f);
    s.pitch = Clamp(p.pitch, 0.f, kMaxPitch, 1.f);
    return s;
}

inline bool Fades(VoiceFade f) { return f.seconds > 0.f || f.delay > 0.f; }

inline bool Playable(const AudioClip& clip) {
    return (clip.channels() == 1 || clip.channels() == 2) && clip.sampleRate() > 0 && clip.FrameCount() > 0;
}

// The frame to start from, wrapped into the clip when looping; -1 when a one-time clip is past its end.
inline int StartFrame(const AudioClip& clip, float time, bool loop) {
    const double frames = static_cast<double>(clip.FrameCount());
    double t = std::isfinite(time) ? std::max(0.0, static_cast<double>(time)) : 0.0;
    double frame = std::floor(t * clip.sampleRate());
    if (loop)
        frame = std::fmod(frame, frames);
    else if (frame >= frames)
        return -1;
    return static_cast<int>(std::clamp(frame, 0.0, frames - 1));
}

inline const char* ErrorName(ALenum e) {
    switch (e) {
        case AL_INVALID_NAME:
            return "AL_INVALID_NAME";
        case AL_INVALID_ENUM:
            return "AL_INVALID_ENUM";
        case AL_INVALID_VALUE:
            return "AL_INVALID_VALUE";
        case AL_INVALID_OPERATION:
            return "AL_INVALID_OPERATION";
        case AL_OUT_OF_MEMORY:
            return "AL_OUT_OF_MEMORY";
        default:
            return "unknown AL error";
    }
}

inline int ErrorBit(ALenum e) {
    switch (e) {
        case AL_INVALID_NAME:
            return 0;
        case AL_INVALID_ENUM:
            return 1;
        case AL_INVALID_VALUE:
            return 2;
        case AL_INVALID_OPERATION:
            return 3;
        case AL_OUT_OF_MEMORY:
            return 4;
        default:
            return 5;
    }
}

inline const char* OpName(int op) {
    static const char* const names[] = {"Open",        "CreateVoice",     "DestroyVoice", "Play",         "SetParams",
                                        "Pause",       "Resume",          "Stop",         "State",        "SetTime",
                                        "PlayOneShot", "SetMasterVolume", "Update",       "buffer upload"};
    return op >= 0 && op < static_cast<int>(std::size(names)) ? names[op] : "?";
}

inline ALint SourceState(ALuint source) {
    if (!source) return AL_STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace openal_detail
