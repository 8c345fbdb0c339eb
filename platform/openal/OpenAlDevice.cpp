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

namespace {

constexpr float kMaxPitch = 10.f;
// The largest piece mixed at once when no fade is moving.
constexpr int kMaxMixFrames = 1024;
// The output stream: this many buffers of about 12 ms queued on the system's device, enough to ride
// out the feeding thread being kept waiting on a busy machine.
constexpr int kStreamBuffers = 6;
static_assert(2 * OpenAlDevice::kMaxVoices + OpenAlDevice::kOneShotSources <= 160, "stay well under 256 AL sources");

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

template <typename Fn>
Fn Proc(ALCdevice* device, const char* name) {
    void* p = alcGetProcAddress(device, name);
    Fn fn = nullptr;
    static_assert(sizeof(fn) == sizeof(p));
    std::memcpy(&fn, &p, sizeof(fn));  // object to function pointer without a pedantic cast
    return fn;
}

float Clamp(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

VoiceParams Sanitized(const VoiceParams& p) {
    VoiceParams s = p;
    s.volume = Clamp(p.volume, 0.f, 1.f, 1.f);
    s.pan = Clamp(p.pan, -1.f, 1.f, 0.f);
    s.pitch = Clamp(p.pitch, 0.f, kMaxPitch, 1.f);
    return s;
}

bool Fades(VoiceFade f) { return f.seconds > 0.f || f.delay > 0.f; }

bool Playable(const AudioClip& clip) {
    return (clip.channels() == 1 || clip.channels() == 2) && clip.sampleRate() > 0 && clip.FrameCount() > 0;
}

// The frame to start from, wrapped into the clip when looping; -1 when a one-time clip is past its end.
int StartFrame(const AudioClip& clip, float time, bool loop) {
    const double frames = static_cast<double>(clip.FrameCount());
    double t = std::isfinite(time) ? std::max(0.0, static_cast<double>(time)) : 0.0;
    double frame = std::floor(t * clip.sampleRate());
    if (loop)
        frame = std::fmod(frame, frames);
    else if (frame >= frames)
        return -1;
    return static_cast<int>(std::clamp(frame, 0.0, frames - 1));
}

const char* ErrorName(ALenum e) {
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

int ErrorBit(ALenum e) {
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

const char* OpName(int op) {
    static const char* const names[] = {"Open",        "CreateVoice",     "DestroyVoice", "Play",         "SetParams",
                                        "Pause",       "Resume",          "Stop",         "State",        "SetTime",
                                        "PlayOneShot", "SetMasterVolume", "Update",       "buffer upload"};
    return op >= 0 && op < static_cast<int>(std::size(names)) ? names[op] : "?";
}

ALint SourceState(ALuint source) {
    if (!source) return AL_STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(Mode mode) {
    std::unique_ptr<OpenAlDevice> device(new OpenAlDevice());
    if (!device->Init(mode)) return nullptr;
    return device;
}

bool OpenAlDevice::Init(Mode mode) {
    mode_ = mode;
    api_ = std::make_unique<Api>();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        api_->loopbackOpen = Proc<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
        api_->formatSupported = Proc<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
        api_->render = Proc<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    }
    if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context"))
        api_->setThreadContext = Proc<PFNALCSETTHREADCONTEXTPROC>(nullptr, "alcSetThreadContext");
    const bool loopback = api_->loopbackOpen && api_->formatSupported && api_->render;

    if (mode == Mode::Loopback) {
        if (!loopback) {
            Debug::LogWarning("OpenAL has no ALC_SOFT_loopback extension; no loopback sound device");
            return false;
        }
        if (!OpenLoopback(kLoopbackRate)) return false;
        ownMix_ = true;
        return CreatePools();
    }

    ALCdevice* out = alcOpenDevice(nullptr);
    if (!out) {
        Debug::LogWarning("No sound device could be opened; the game runs without sound");
        return false;
    }
    outDevice_ = out;
    // Short updates on the output, so a short stream queue is enough.
    const ALCint outAttrs[] = {ALC_REFRESH, 100, 0};
    outContext_ = alcCreateContext(out, outAttrs);
    if (!outContext_) {
        Debug::LogWarning("An OpenAL context could not be created; the game runs without sound");
        return false;
    }
    ALCint frequency = 0;
    alcGetIntegerv(out, ALC_FREQUENCY, 1, &frequency);
    rate_ = frequency > 0 ? frequency : kLoopbackRate;  // mixed at the output's rate: nothing resamples the limited mix
    if (const ALCchar* name = alcGetString(out, ALC_DEVICE_SPECIFIER)) deviceName_ = name;
    api_->disconnectExt = alcIsExtensionPresent(out, "ALC_EXT_disconnect") == ALC_TRUE;

    if (loopback && api_->setThreadContext && OpenLoopback(rate_) && OpenOutputStream()) {
        ownMix_ = true;
    } else {
        // OpenAL's own mixer straight to the output: still sound, but without our last stage.
        if (context_) alcDestroyContext(AsContext(context_));
        if (device_) alcCloseDevice(AsDevice(device_));
        device_ = outDevice_;
        context_ = outContext_;
        outDevice_ = outContext_ = nullptr;
        ownMix_ = false;
        Debug::LogWarning("Sound plays through OpenAL's own mixer: no master limiter");
    }
    if (!CreatePools()) return false;
    if (ownMix_) streamThread_ = std::thread([this] { StreamLoop(); });
    return true;
}

bool OpenAlDevice::OpenLoopback(int rate) {
    ALCdevice* device = api_->loopbackOpen(nullptr);
    if (!device) {
        Debug::LogWarning("The OpenAL loopback device could not be opened");
        return false;
    }
    device_ = device;
    if (!api_->formatSupported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        Debug::LogWarning("The OpenAL loopback device cannot mix " + std::to_string(rate) + " Hz stereo float");
        return false;
    }
    // Float, so a mix over full scale reaches our limiter intact; HRTF off: plain left/right panning;
    // OpenAL's own limiter off: ours does that job, ahead of the peaks.
    const ALCint attrs[] = {ALC_FREQUENCY,
                            rate,
                            ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_FALSE,
                            0};
    context_ = alcCreateContext(device, attrs);
    if (!context_) {
        Debug::LogWarning("An OpenAL loopback context could not be created");
        return false;
    }
    if (mode_ == Mode::Loopback) {
        if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) deviceName_ = name;
    }
    rate_ = rate;
    limiter_ = std::make_unique<MasterLimiter>(rate);
    mixScratch_.assign(static_cast<std::size_t>(kMaxMixFrames) * 2, 0.f);
    return true;
}

bool OpenAlDevice::OpenOutputStream() {
    alcMakeContextCurrent(AsContext(outContext_));
    alGetError();
    alGenSources(1, &streamSource_);
    streamFrames_ = std::max(256, rate_ / 80);
    streamBuffers_.assign(kStreamBuffers, 0);
    alGenBuffers(kStreamBuffers, streamBuffers_.data());
    streamScratch_.assign(static_cast<std::size_t>(streamFrames_) * 2, 0);
    alSourcei(streamSource_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(streamSource_, AL_ROLLOFF_FACTOR, 0.f);
    // The mix is already stereo: left stays left, nothing added.
    if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(streamSource_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    for (ALuint b : streamBuffers_) {
        alBufferData(b, AL_FORMAT_STEREO16, streamScratch_.data(), streamFrames_ * 4, rate_);
        alSourceQueueBuffers(streamSource_, 1, &b);
    }
    alSourcePlay(streamSource_);
    const bool ok = alGetError() == AL_NO_ERROR;
    if (!ok) {
        alSourceStop(streamSource_);
        alSourcei(streamSource_, AL_BUFFER, 0);
        alDeleteSources(1, &streamSource_);
        alDeleteBuffers(kStreamBuffers, streamBuffers_.data());
        streamSource_ = 0;
        streamBuffers_.clear();
        alGetError();
    }
    alcMakeContextCurrent(nullptr);
    return ok;
}

bool OpenAlDevice::CreatePools() {
    alcMakeContextCurrent(AsContext(context_));
    alGetError();  // start clean
    ALuint sources[kOneShotSources] = {};
    alGenSources(kOneShotSources, sources);
    if (alGetError() != AL_NO_ERROR) {
        Debug::LogWarning("OpenAL could not create its sources; the game runs without sound");
        return false;
    }
    for (int i = 0; i < kOneShotSources; ++i) {
        oneShots_[i].source = sources[i];
        alSourcei(sources[i], AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(sources[i], AL_ROLLOFF_FACTOR, 0.f);
    }
    directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    if (!outDevice_) api_->disconnectExt = alcIsExtensionPresent(AsDevice(device_), "ALC_EXT_disconnect") == ALC_TRUE;
    if (deviceName_.empty())
        if (const ALCchar* name = alcGetString(AsDevice(device_), ALC_DEVICE_SPECIFIER)) deviceName_ = name;
    CheckError(Op::Open);
    Debug::Log("Sound device: " + (deviceName_.empty() ? std::string("(unnamed)") : deviceName_) +
               (ownMix_ ? ", limited mix" : ""));
    return true;
}

OpenAlDevice::~OpenAlDevice() {
    stopStream_ = true;
    if (streamThread_.joinable()) streamThread_.join();
    if (context_) {
        alcMakeContextCurrent(AsContext(context_));
        for (auto& v : voices_.All())
            for (auto& s : v.sounds) {
                if (!s.source) continue;
                alSourceStop(s.source);
                alDeleteSources(1, &s.source);
            }
        for (auto& s : oneShots_) {
            if (!s.source) continue;
            alSourceStop(s.source);
            alDeleteSources(1, &s.source);
        }
        for (auto& [id, cached] : buffers_)
            if (cached.buffer) alDeleteBuffers(1, &cached.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(AsContext(context_));
    }
    if (device_) alcCloseDevice(AsDevice(device_));
    if (outContext_) {
        alcMakeContextCurrent(AsContext(outContext_));
        if (streamSource_) {
            alSourceStop(streamSource_);
            alSourcei(streamSource_, AL_BUFFER, 0);
            alDeleteSources(1, &streamSource_);
        }
        if (!streamBuffers_.empty())
            alDeleteBuffers(static_cast<ALsizei>(streamBuffers_.size()), streamBuffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(AsContext(outContext_));
    }
    if (outDevice_) alcCloseDevice(AsDevice(outDevice_));
}

// The current context is process-wide; more than one device (tests) must not cross. The stream
// thread has its own context set, so this never changes anything there.
void OpenAlDevice::Bind() const {
    if (alcGetCurrentContext() != AsContext(context_)) alcMakeContextCurrent(AsContext(context_));
}

void OpenAlDevice::CheckError(Op op) const {
    const ALenum e = alGetError();
    if (e == AL_NO_ERROR) return;
    auto& logged = loggedErrors_[static_cast<std::size_t>(op)];
    const uint8_t bit = static_cast<uint8_t>(1u << ErrorBit(e));
    if (logged & bit) return;
    logged |= bit;
    Debug::LogWarning(std::string("OpenAL error ") + ErrorName(e) + " in " + OpName(static_cast<int>(op)) +
                      " (not reported again)");
}

OpenAlDevice::Voice* OpenAlDevice::Find(VoiceId voice) { return voices_.Find(voice); }
const OpenAlDevice::Voice* OpenAlDevice::Find(VoiceId voice) const { return voices_.Find(voice); }

bool OpenAlDevice::EnsureSource(Sound& sound) {
    if (sound.source) return true;
    alGenSources(1, &sound.source);
    if (alGetError() == AL_NO_ERROR) return true;
    sound.source = 0;
    if (!voiceLimitWarned_) Debug::LogWarning("OpenAL could not create a source; the audio source is silent");
    voiceLimitWarned_ = true;
    return false;
}

AudioDevice::VoiceId OpenAlDevice::CreateVoice() {
    std::lock_guard lock(mutex_);
    Bind();
    const int slot = voices_.FreeSlot();
    if (slot < 0) return kNoVoice;
    Voice& v = voices_[slot];
    if (!EnsureSource(v.sounds[0])) return kNoVoice;
    for (auto& s : v.sounds) {
        s.clip.reset();
        s.params = {};
        s.env = {};
    }
    v.current = 0;
    v.pausing = false;
    return voices_.Take(slot);
}

void OpenAlDevice::DestroyVoice(VoiceId voice) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(voice);
    if (!v) return;
    Bind();
    for (auto& s : v->sounds) {
        if (!s.source) continue;
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        s.clip.reset();
        s.env = {};
    }
    CheckError(Op::DestroyVoice);
    v->inUse = false;
}

unsigned OpenAlDevice::BufferFor(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip->Id());
    if (it != buffers_.end()) return it->second.buffer;
    CachedBuffer cached{0, clip};
    if (Playable(*clip)) {
        const auto& pcm = clip->Samples();
        const std::size_t frames = clip->FrameCount();
        const ALenum format = clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alGenBuffers(1, &cached.buffer);
        alBufferData(cached.buffer, format, pcm.data(),
                     static_cast<ALsizei>(frames * clip->channels() * sizeof(int16_t)), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &cached.buffer);
            alGetError();
            cached.buffer = 0;
            Debug::LogWarning("Audio clip '" + clip->name + "' could not be loaded into OpenAL");
        }
    } else {
        Debug::LogWarning("Audio clip '" + clip->name + "' cannot be played (" + std::to_string(clip->channels()) +
                          " channels, " + std::to_string(clip->sampleRate()) + " Hz, " +
                          std::to_string(clip->FrameCount()) + " frames)");
    }
    buffers_.emplace(clip->Id(), cached);
    return cached.buffer;
}

void OpenAlDevice::ApplyGain(const Sound& sound) const {
    if (sound.source) alSourcef(sound.source, AL_GAIN, sound.params.volume * sound.env.level);
}

void OpenAlDevice::Configure(const Sound& sound) const {
    const unsigned source = sound.source;
    const VoiceParams& params = sound.params;
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    ApplyGain(sound);
    alSourcef(source, AL_PITCH, params.pitch);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    if (sound.clip && sound.clip->channels() == 1) {
        // OpenAL Soft pans only mono buffers, by position: on the unit circle in front of the listener.
        const float pan = params.pan;
        alSource3f(source, AL_POSITION, pan, 0.f, -std::sqrt(std::max(0.f, 1.f - pan * pan)));
        if (directChannels_) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
    } else {
        // Stereo stays unpanned; direct channels keep left in left instead of a virtual ±30° pair.
        alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
        if (directChannels_) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
}

// Stops a sound at once and lets go of its clip.
void OpenAlDevice::Finish(Sound& sound, End end) {
    if (!sound.source) return;
    if (end == End::Pause) {
        alSourcePause(sound.source);
        return;
    }
    alSourceStop(sound.source);
    alSourcei(sound.source, AL_BUFFER, 0);
    sound.clip.reset();
    sound.env = {};
}

void OpenAlDevice::Ramp(Sound& sound, float target, VoiceFade fade, End end) {
    Envelope& e = sound.env;
    e.target = target;
    e.end = end;
    e.endDue = false;
    if (!Fades(fade)) {
        e.level = target;
        e.wait = 0;
        e.perFrame = 0.f;
        ApplyGain(sound);
        if (target == 0.f && end != End::None) Finish(sound, end);
        if (end == End::Pause) e.end = End::None;
        return;
    }
    const float rate = static_cast<float>(rate_);
    e.wait = static_cast<int64_t>(std::llround(std::max(0.f, fade.delay) * rate));
    e.from = e.level;
    e.progress = 0.f;
    e.perFrame = fade.seconds > 0.f ? 1.f / (fade.seconds * rate) : 0.f;
}

bool OpenAlDevice::AdvanceFades(int64_t frames) {
    if (frames <= 0) return false;
    bool moving = false;
    for (auto& v : voices_.All()) {
        for (auto& s : v.sounds) {
            Envelope& e = s.env;
            if (!s.source || !e.Active()) continue;
            if (e.endDue) {
                // The step that reached silence has been mixed: now the source may stop.
                const End end = e.end;
                e.endDue = false;
                e.end = End::None;
                Finish(s, end);
                continue;
            }
            int64_t left = frames;
            const int64_t waited = std::min(e.wait, left);
            e.wait -= waited;
            left -= waited;
            if (e.fresh) {
                e.fresh = false;  // first mixed at its starting gain; ramps from the next step
                moving = true;
                continue;
            }
            if (left > 0 && e.level != e.target) {
                e.progress =
                    e.perFrame <= 0.f ? 1.f : std::min(1.f, e.progress + e.perFrame * static_cast<float>(left));
                const float shape = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * e.progress);
                e.level = e.progress >= 1.f ? e.target : e.from + (e.target - e.from) * shape;
                ApplyGain(s);
            }
            if (e.level == e.target && e.target == 0.f && e.end != End::None) e.endDue = true;
            moving = moving || e.Active();
        }
    }
    return moving;
}

void OpenAlDevice::Play(VoiceId voice, const AudioClipPtr& clip, const VoiceParams& params, float time,
                        VoiceFade fade) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(voice);
    if (!v) return;
    Bind();
    v->pausing = false;
    const bool fades = Fades(fade);
    if (fades && SourceState(v->Live().source) == AL_PLAYING && v->Live().env.level + v->Live().env.target > 0.f) {
        // The old sound hands over: it dies away while the new one rises.
        if (v->Other().clip) Finish(v->Other(), End::Stop);
        Ramp(v->Live(), 0.f, fade, End::Stop);
        v->current = 1 - v->current;
    }
    Sound& s = v->Live();
    if (!EnsureSource(s)) return;
    // Stopping first: playing an already playing source would restart it at 0, and a stop
    // discards any pending offset, so the offset goes in after the buffer.
    alSourceStop(s.source);
    s.params = Sanitized(params);
    s.clip = clip;
    s.env = {};
    const unsigned buffer = clip ? BufferFor(clip) : 0;
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(buffer));
    if (!buffer) {
        s.clip.reset();
        CheckError(Op::Play);
        return;
    }
    if (fades) {
        s.env.level = s.env.target = 0.f;
        Ramp(s, 1.f, fade, End::None);
    }
    Configure(s);
    const int frame = StartFrame(*clip, time, s.params.loop);
    if (frame >= 0) {
        alSourcei(s.source, AL_SAMPLE_OFFSET, frame);
        alSourcePlay(s.source);
        s.env.fresh = true;
    }
    CheckError(Op::Play);
}

void OpenAlDevice::SetParams(VoiceId voice, const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(voice);
    if (!v) return;
    Sound& s = v->Live();
    s.params = Sanitized(params);
    if (!s.clip) return;
    Bind();
    Configure(s);
    CheckError(Op::Params);
}

void OpenAlDevice::Pause(VoiceId voice, VoiceFade fade) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(voice);
    if (!v || v->pausing) return;
    Bind();
    Sound& s = v->Live();
    if (SourceState(s.source) == AL_PLAYING) {
        if (Fades(fade)) v->pausing = true;
        Ramp(s, 0.f, fade, End::Pause);
    }
    CheckError(Op::Pause);
}

void OpenAlDevice::Resume(VoiceId voice, VoiceFade fade) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(voice);
    if (!v) return;
    Bind();
    Sound& s = v->Live();
    const ALint state = SourceState(s.source);
    if (v->pausing && state == AL_PLAYING) {
        // Still dying away: rise again from where the fade got to.
        v->pausing = false;
        Ramp(s, 1.f, fade, End::None);
    } else if (state == AL_PAUSED) {
        v->pausing = false;
        s.env = {};
        if (Fades(fade)) {
            s.env.level = s.env.target = 0.f;
            Ramp(s, 1.f, fade, End::None);
        }
        ApplyGain(s);
        alSourcePlay(s.source);  // goes on from the paused offset
        s.env.fresh = true;
    }
    CheckError(Op::Resume);
}

void OpenAlDevice::Stop(VoiceId voice, VoiceFade fade) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(voice);
    if (!v) return;
    Bind();
    v->pausing = false;
    Sound& s = v->Live();
    if (Fades(fade) && SourceState(s.source) == AL_PLAYING) {
        // The voice is stopped now; its sound dies away on the other source.
        if (v->Other().clip) Finish(v->Other(), End::Stop);
        Ramp(s, 0.f, fade, End::Stop);
        v->current = 1 - v->current;
    } else if (s.source) {
        alSourceStop(s.source);
        s.env = {};
    }
    CheckError(Op::Stop);
}

VoiceState OpenAlDevice::State(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(voice);
    if (!v) return VoiceState::Stopped;
    if (v->pausing) return VoiceState::Paused;
    Bind();
    const ALint state = SourceState(v->Live().source);
    CheckError(Op::Query);
    return state == AL_PLAYING ? VoiceState::Playing : state == AL_PAUSED ? VoiceState::Paused : VoiceState::Stopped;
}

float OpenAlDevice::GetTime(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(voice);
    if (!v || !v->Live().clip) return 0.f;
    Bind();
    const unsigned source = v->Live().source;
    const ALint state = SourceState(source);
    float seconds = 0.f;
    if (state == AL_PLAYING || state == AL_PAUSED) alGetSourcef(source, AL_SEC_OFFSET, &seconds);
    CheckError(Op::Query);
    return seconds;
}

void OpenAlDevice::SetTime(VoiceId voice, float time) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(voice);
    if (!v || !v->Live().clip) return;
    Bind();
    Sound& s = v->Live();
    const ALint state = SourceState(s.source);
    if (state != AL_PLAYING && state != AL_PAUSED) return;
    const int frame = StartFrame(*s.clip, time, s.params.loop);
    if (frame < 0)
        alSourceStop(s.source);  // past the end of a one-time clip: it has finished
    else
        alSourcei(s.source, AL_SAMPLE_OFFSET, frame);  // a playing source jumps, a paused one resumes there
    CheckError(Op::SetTime);
}

void OpenAlDevice::PlayOneShot(const AudioClipPtr& clip, float volume, float pan) {
    if (!clip) return;
    std::lock_guard lock(mutex_);
    Bind();
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return;
    OneShot* chosen = nullptr;
    for (auto& shot : oneShots_) {
        if (!shot.clip || SourceState(shot.source) != AL_PLAYING) {
            chosen = &shot;
            break;
        }
        if (!chosen || shot.startedAt < chosen->startedAt) chosen = &shot;
    }
    alSourceStop(chosen->source);
    alSourcei(chosen->source, AL_BUFFER, static_cast<ALint>(buffer));
    Sound shot;
    shot.source = chosen->source;
    shot.clip = clip;
    shot.params.volume = volume;
    shot.params.pan = pan;
    shot.params = Sanitized(shot.params);
    Configure(shot);
    alSourcePlay(chosen->source);
    chosen->clip = clip;
    chosen->startedAt = ++oneShotCounter_;
    CheckError(Op::OneShot);
}

int OpenAlDevice::ActiveOneShots() const {
    std::lock_guard lock(mutex_);
    Bind();
    int n = 0;
    for (const auto& shot : oneShots_)
        if (shot.clip && SourceState(shot.source) == AL_PLAYING) ++n;
    return n;
}

void OpenAlDevice::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    Bind();
    alListenerf(AL_GAIN, Clamp(volume, 0.f, 1.f, 1.f));
    CheckError(Op::Master);
}

void OpenAlDevice::Release(OneShot& shot) const {
    alSourcei(shot.source, AL_BUFFER, 0);
    shot.clip.reset();
}

void OpenAlDevice::Update(float unscaledDeltaTime) {
    std::lock_guard lock(mutex_);
    Bind();
    if (!ownMix_ && std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0.f) {
        // OpenAL mixes on its own: fades move with the elapsed time, a frame at a time.
        pendingFrames_ += static_cast<double>(unscaledDeltaTime) * rate_;
        const auto whole = static_cast<int64_t>(pendingFrames_);
        pendingFrames_ -= static_cast<double>(whole);
        AdvanceFades(whole);
    }
    // Finished one-shots let go of their clips, so that clips nobody holds can drop their buffers.
    for (auto& shot : oneShots_)
        if (shot.clip && SourceState(shot.source) == AL_STOPPED) Release(shot);
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    void* watched = outDevice_ ? outDevice_ : device_;
    if (mode_ == Mode::Default && api_->disconnectExt && !disconnected_) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(AsDevice(watched), ALC_CONNECTED, 1, &connected);
        if (connected == ALC_FALSE) {
            disconnected_ = true;
            Debug::LogWarning("The sound device was disconnected; the game goes on without sound");
        }
    }
    CheckError(Op::Update);
}

bool OpenAlDevice::HasOutput() const { return !disconnected_; }

float OpenAlDevice::TakeLowestLimiterGain() {
    std::lock_guard lock(mutex_);
    return limiter_ ? limiter_->TakeLowestGain() : 1.f;
}

void OpenAlDevice::MixLimited(int16_t* out, int frames) {
    int done = 0;
    while (done < frames) {
        int chunk = std::min(frames - done, kMaxMixFrames);
        {
            std::lock_guard lock(mutex_);
            Bind();
            bool fading = false;
            for (const auto& v : voices_.All())
                for (const auto& s : v.sounds) fading = fading || (s.source && s.env.Active());
            if (fading) chunk = std::min(chunk, kFadeStepFrames);
            AdvanceFades(chunk);
        }
        api_->render(AsDevice(device_), mixScratch_.data(), chunk);
        limiter_->Process(mixScratch_.data(), out + static_cast<std::ptrdiff_t>(done) * 2, chunk);
        done += chunk;
    }
}

void OpenAlDevice::RenderSamples(int16_t* out, int frames) {
    if (frames <= 0 || !out) return;
    if (mode_ != Mode::Loopback || !api_->render) {
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, int16_t{0});
        if (!renderWarned_) Debug::LogWarning("RenderSamples needs the loopback sound device; wrote silence");
        renderWarned_ = true;
        return;
    }
    MixLimited(out, frames);
}

void OpenAlDevice::StreamLoop() {
    while (!stopStream_) {
        FeedStream();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    api_->setThreadContext(nullptr);
}

// Refills the buffers the output has played with fresh mix, and restarts the stream after an
// underrun.
void OpenAlDevice::FeedStream() {
    api_->setThreadContext(AsContext(outContext_));
    ALint processed = 0;
    alGetSourcei(streamSource_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(streamSource_, 1, &buffer);
        api_->setThreadContext(AsContext(context_));
        MixLimited(streamScratch_.data(), streamFrames_);
        api_->setThreadContext(AsContext(outContext_));
        alBufferData(buffer, AL_FORMAT_STEREO16, streamScratch_.data(), streamFrames_ * 4, rate_);
        alSourceQueueBuffers(streamSource_, 1, &buffer);
    }
    if (SourceState(streamSource_) != AL_PLAYING) alSourcePlay(streamSource_);
    alGetError();
}
