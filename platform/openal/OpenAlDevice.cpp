// The device: opening it, the mix through the master limiter and the output stream.
#include "platform/openal/OpenAlDeviceKit.h"

using namespace openal_detail;

// A failed Init drops the half-built device, so the destructor runs on whatever was opened by
// then; each handle must be stored in its member as soon as it exists.
std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(Mode mode) {
    std::unique_ptr<OpenAlDevice> device(new OpenAlDevice());
    if (!device->Init(mode)) return nullptr;
    return device;
}

// In loopback mode the mix goes to whoever calls RenderSamples, with no output and no thread.
// Otherwise the output opens first, because its rate decides the rate of the loopback device that
// mixes for it, and a thread carries the limited mix across. If a part of that chain is missing,
// the output device does the mixing itself. The thread starts last, as it uses everything set up
// before it.
bool OpenAlDevice::Init(Mode mode) {
    mode_ = mode;
    api_ = std::make_unique<Api>();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        api_->loopbackOpen = Proc<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
        api_->formatSupported = Proc<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
        api_->render = Proc<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    }
    // The stream thread works with two contexts while the game thread has its own, so without
    // per-thread contexts the limited mix can't be sent to an output.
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
        // The output takes over the mixing role and its old members are cleared, so the destructor
        // closes it once and Update watches the right device.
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
    // Stored before the checks below, so a failure leaves it for the destructor or the fallback in
    // Init to close.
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

// Sets up one source on the output context that plays a queue of short buffers, which FeedStream
// refills. On failure it removes what it made and clears the members, so Init can use the same
// context as the mixer.
bool OpenAlDevice::OpenOutputStream() {
    alcMakeContextCurrent(AsContext(outContext_));
    alGetError();
    alGenSources(1, &streamSource_);
    // An eightieth of a second per buffer, 12.5 ms: 600 frames at 48000 Hz, 551 at 44100. Below
    // 20480 Hz the floor of 256 frames applies.
    streamFrames_ = std::max(256, rate_ / 80);
    streamBuffers_.assign(kStreamBuffers, 0);
    alGenBuffers(kStreamBuffers, streamBuffers_.data());
    streamScratch_.assign(static_cast<std::size_t>(streamFrames_) * 2, 0);
    alSourcei(streamSource_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(streamSource_, AL_ROLLOFF_FACTOR, 0.f);
    // The mix is already stereo: left stays left, nothing added.
    if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(streamSource_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    // The queue starts full of silence; FeedStream only refills buffers that have been played, so
    // with an empty queue it would never get one.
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
        // Relative to the listener and without rolloff, so distance never changes how loud a
        // one-shot is.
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
    // The thread renders from one context and plays on the other, so it must end before either is
    // torn down.
    stopStream_ = true;
    if (streamThread_.joinable()) streamThread_.join();
    if (context_) {
        alcMakeContextCurrent(AsContext(context_));
        // Sources go before buffers, since a buffer attached to a source can't be deleted.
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
        // A context must not be current when it is destroyed, and a device closes only after its
        // contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(AsContext(context_));
    }
    if (device_) alcCloseDevice(AsDevice(device_));
    // Null in loopback mode and after the fallback in Init, where device_ and context_ hold all
    // there is.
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

// One bit per kind of error and operation: a second invalid value in Update stays silent, while
// the first one in Master is still logged. Reading the error also clears it for the next check.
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

void OpenAlDevice::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    Bind();
    alListenerf(AL_GAIN, Clamp(volume, 0.f, 1.f, 1.f));
    CheckError(Op::Master);
}

void OpenAlDevice::Release(OneShot& shot) const {
    // Detached first: Update may delete the buffer once no sound holds the clip, and that fails
    // while a source still has it.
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
    // A NaN would make every later idle comparison false, so only finite positive steps move the
    // clock.
    if (std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0.f) clock_ += unscaledDeltaTime;
    // A buffer is in use while a sound holds its clip (the source has it attached until then).
    const auto used = [this](const AudioClipPtr& clip) {
        if (!clip) return;
        if (auto it = buffers_.find(clip->Id()); it != buffers_.end()) it->second.lastUsed = clock_;
    };
    for (const auto& shot : oneShots_) used(shot.clip);
    for (const auto& v : voices_.All())
        for (const auto& sound : v.sounds) used(sound.clip);
    // Runs after the marking above: a clip that a sound still holds has lastUsed equal to clock_,
    // an idle time of 0, and keeps its buffer. Other buffers go when their clip has no holder left
    // or has been unused for longer than kBufferIdleSeconds.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired() || clock_ - it->second.lastUsed > kBufferIdleSeconds) {
            if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    // With our own mix device_ is the loopback device, so the real output is the one to ask.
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

// Renders in chunks, moving the fades before the sound, so each chunk is heard at the level its
// fade has just reached. Without fades, two and a half times kMaxMixFrames takes three passes:
// full, full, half.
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
            // Fades move only between chunks, so a running one needs short chunks to avoid coarse
            // steps.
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
        // The caller's buffer is filled even on refusal, so it never plays leftover memory.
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
    // Lets go of the context, so the destructor can destroy it after the join.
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
        // With this set, Bind inside MixLimited finds the right context and leaves the
        // process-wide one alone.
        api_->setThreadContext(AsContext(context_));
        MixLimited(streamScratch_.data(), streamFrames_);
        api_->setThreadContext(AsContext(outContext_));
        alBufferData(buffer, AL_FORMAT_STEREO16, streamScratch_.data(), streamFrames_ * 4, rate_);
        alSourceQueueBuffers(streamSource_, 1, &buffer);
    }
    // Comes after the refill, since a source that ran dry has nothing to play until new buffers
    // are queued.
    if (SourceState(streamSource_) != AL_PLAYING) alSourcePlay(streamSource_);
    alGetError();
}
