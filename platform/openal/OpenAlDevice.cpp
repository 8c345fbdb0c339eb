#include "platform/openal/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/core/Debug.h"

#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif

struct OpenAlDevice::Api {
    LPALCLOOPBACKOPENDEVICESOFT loopbackOpen = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT formatSupported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    bool disconnectExt = false;
};

namespace {

constexpr float kMaxPitch = 10.f;
static_assert(OpenAlDevice::kMaxVoices + OpenAlDevice::kOneShotSources < 128, "stay well under 256 AL sources");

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
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    if (mode == Mode::Default) {
        device = alcOpenDevice(nullptr);
        if (!device) {
            Debug::LogWarning("No sound device could be opened; the game runs without sound");
            return false;
        }
        device_ = device;
        context = alcCreateContext(device, nullptr);
    } else {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            Debug::LogWarning("OpenAL has no ALC_SOFT_loopback extension; no loopback sound device");
            return false;
        }
        api_->loopbackOpen = Proc<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
        api_->formatSupported = Proc<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
        api_->render = Proc<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
        if (!api_->loopbackOpen || !api_->formatSupported || !api_->render) {
            Debug::LogWarning("OpenAL's loopback functions are missing; no loopback sound device");
            return false;
        }
        device = api_->loopbackOpen(nullptr);
        if (!device) {
            Debug::LogWarning("The OpenAL loopback device could not be opened");
            return false;
        }
        device_ = device;
        if (!api_->formatSupported(device, kLoopbackRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
            Debug::LogWarning("The OpenAL loopback device cannot render 44100 Hz stereo 16-bit");
            return false;
        }
        // HRTF off: plain left/right panning. Limiter off: its look-ahead delays the output by about
        // 48 frames, and rendered samples should line up exactly with the sources' offsets.
        const ALCint attrs[] = {ALC_FREQUENCY,
                                kLoopbackRate,
                                ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                ALC_SHORT_SOFT,
                                ALC_HRTF_SOFT,
                                ALC_FALSE,
                                ALC_OUTPUT_LIMITER_SOFT,
                                ALC_FALSE,
                                0};
        context = alcCreateContext(device, attrs);
    }
    if (!context) {
        Debug::LogWarning("An OpenAL context could not be created; the game runs without sound");
        return false;
    }
    context_ = context;
    alcMakeContextCurrent(context);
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
    api_->disconnectExt = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) deviceName_ = name;
    CheckError(Op::Open);
    Debug::Log("Sound device: " + (deviceName_.empty() ? std::string("(unnamed)") : deviceName_));
    return true;
}

OpenAlDevice::~OpenAlDevice() {
    if (context_) {
        Bind();
        for (auto& v : voices_.All()) {
            if (!v.source) continue;
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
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
}

// The current context is process-wide; more than one device (tests) must not cross.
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

AudioDevice::VoiceId OpenAlDevice::CreateVoice() {
    Bind();
    const int slot = voices_.FreeSlot();
    if (slot < 0) return kNoVoice;
    Voice& v = voices_[slot];
    if (!v.source) {
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            v.source = 0;
            if (!voiceLimitWarned_) Debug::LogWarning("OpenAL could not create a source; the audio source is silent");
            voiceLimitWarned_ = true;
            return kNoVoice;
        }
    }
    v.clip.reset();
    v.params = {};
    return voices_.Take(slot);
}

void OpenAlDevice::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    Bind();
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    CheckError(Op::DestroyVoice);
    v->inUse = false;
    v->clip.reset();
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

void OpenAlDevice::Configure(unsigned source, const AudioClip& clip, const VoiceParams& params) const {
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, params.volume);
    alSourcef(source, AL_PITCH, params.pitch);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    if (clip.channels() == 1) {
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

void OpenAlDevice::Play(VoiceId voice, const AudioClipPtr& clip, const VoiceParams& params, float time) {
    Voice* v = Find(voice);
    if (!v) return;
    Bind();
    // Stopping first: playing an already playing source would restart it at 0, and a stop
    // discards any pending offset, so the offset goes in after the buffer.
    alSourceStop(v->source);
    v->params = Sanitized(params);
    v->clip = clip;
    const unsigned buffer = clip ? BufferFor(clip) : 0;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    if (!buffer) {
        CheckError(Op::Play);
        return;
    }
    Configure(v->source, *clip, v->params);
    const int frame = StartFrame(*clip, time, v->params.loop);
    if (frame >= 0) {
        alSourcei(v->source, AL_SAMPLE_OFFSET, frame);
        alSourcePlay(v->source);
    }
    CheckError(Op::Play);
}

void OpenAlDevice::SetParams(VoiceId voice, const VoiceParams& params) {
    Voice* v = Find(voice);
    if (!v) return;
    v->params = Sanitized(params);
    if (!v->clip) return;
    Bind();
    Configure(v->source, *v->clip, v->params);
    CheckError(Op::Params);
}

void OpenAlDevice::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    Bind();
    if (SourceState(v->source) == AL_PLAYING) alSourcePause(v->source);
    CheckError(Op::Pause);
}

void OpenAlDevice::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    Bind();
    if (SourceState(v->source) == AL_PAUSED) alSourcePlay(v->source);  // goes on from the paused offset
    CheckError(Op::Resume);
}

void OpenAlDevice::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    Bind();
    alSourceStop(v->source);
    CheckError(Op::Stop);
}

VoiceState OpenAlDevice::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return VoiceState::Stopped;
    Bind();
    const ALint state = SourceState(v->source);
    CheckError(Op::Query);
    return state == AL_PLAYING ? VoiceState::Playing : state == AL_PAUSED ? VoiceState::Paused : VoiceState::Stopped;
}

float OpenAlDevice::GetTime(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || !v->clip) return 0.f;
    Bind();
    const ALint state = SourceState(v->source);
    float seconds = 0.f;
    if (state == AL_PLAYING || state == AL_PAUSED) alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    CheckError(Op::Query);
    return seconds;
}

void OpenAlDevice::SetTime(VoiceId voice, float time) {
    Voice* v = Find(voice);
    if (!v || !v->clip) return;
    Bind();
    const ALint state = SourceState(v->source);
    if (state != AL_PLAYING && state != AL_PAUSED) return;
    const int frame = StartFrame(*v->clip, time, v->params.loop);
    if (frame < 0)
        alSourceStop(v->source);  // past the end of a one-time clip: it has finished
    else
        alSourcei(v->source, AL_SAMPLE_OFFSET, frame);  // a playing source jumps, a paused one resumes there
    CheckError(Op::SetTime);
}

void OpenAlDevice::PlayOneShot(const AudioClipPtr& clip, float volume, float pan) {
    if (!clip) return;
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
    VoiceParams params;
    params.volume = volume;
    params.pan = pan;
    Configure(chosen->source, *clip, Sanitized(params));
    alSourcePlay(chosen->source);
    chosen->clip = clip;
    chosen->startedAt = ++oneShotCounter_;
    CheckError(Op::OneShot);
}

int OpenAlDevice::ActiveOneShots() const {
    Bind();
    int n = 0;
    for (const auto& shot : oneShots_)
        if (shot.clip && SourceState(shot.source) == AL_PLAYING) ++n;
    return n;
}

void OpenAlDevice::SetMasterVolume(float volume) {
    Bind();
    alListenerf(AL_GAIN, Clamp(volume, 0.f, 1.f, 1.f));
    CheckError(Op::Master);
}

void OpenAlDevice::Release(OneShot& shot) const {
    alSourcei(shot.source, AL_BUFFER, 0);
    shot.clip.reset();
}

void OpenAlDevice::Update(float) {
    Bind();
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
    if (mode_ == Mode::Default && api_->disconnectExt && !disconnected_) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(AsDevice(device_), ALC_CONNECTED, 1, &connected);
        if (connected == ALC_FALSE) {
            disconnected_ = true;
            Debug::LogWarning("The sound device was disconnected; the game goes on without sound");
        }
    }
    CheckError(Op::Update);
}

bool OpenAlDevice::HasOutput() const { return !disconnected_; }

void OpenAlDevice::RenderSamples(int16_t* out, int frames) {
    if (frames <= 0 || !out) return;
    if (mode_ != Mode::Loopback || !api_->render) {
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, int16_t{0});
        if (!renderWarned_) Debug::LogWarning("RenderSamples needs the loopback sound device; wrote silence");
        renderWarned_ = true;
        return;
    }
    api_->render(AsDevice(device_), out, frames);
}
