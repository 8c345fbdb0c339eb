// The voices: buffers, sources, fades and hand-overs, and the one-shot pool.
#include "platform/openal/OpenAlDeviceKit.h"

using namespace openal_detail;

// Gives each voice a pair of AL sources, so an old sound can die away on one while a new one rises
// on the other. Voice calls choose the live source and set its envelope through Ramp; AdvanceFades
// then moves the envelopes on as frames are mixed, and Finish stops or pauses a source once its
// fade has ended. One-shots use a pool of their own, without envelopes. The helpers neither lock
// mutex_ nor call Bind, so the voice and one-shot calls do that first.
bool OpenAlDevice::EnsureSource(Sound& sound) {
    if (sound.source) return true;
    alGenSources(1, &sound.source);
    if (alGetError() == AL_NO_ERROR) return true;
    sound.source = 0;
    if (!voiceLimitWarned_) Debug::LogWarning("OpenAL could not create a source; the audio source is silent");
    voiceLimitWarned_ = true;
    return false;
}

// The slot is taken only in the last step, so a failure to get a source leaves it free. The second
// source is not made here but by Play, at the first hand-over that needs it.
AudioDevice::VoiceId OpenAlDevice::CreateVoice() {
    std::lock_guard lock(mutex_);
    Bind();
    const int slot = voices_.FreeSlot();
    if (slot < 0) return kNoVoice;
    Voice& v = voices_[slot];
    if (!EnsureSource(v.sounds[0])) return kNoVoice;
    // A reused slot still has its AL sources; only the state of its former owner is cleared.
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
        // OpenAL refuses a buffer change on a playing source, hence the stop first. Detaching
        // matters because a buffer still attached to a source cannot be deleted.
        alSourcei(s.source, AL_BUFFER, 0);
        s.clip.reset();
        s.env = {};
    }
    CheckError(Op::DestroyVoice);
    v->inUse = false;
}

// The clip must not be null. A failed or unplayable clip is cached as 0 too, so it is neither
// tried nor warned about again while its entry lasts. The entry holds the clip weakly and does not
// keep it alive.
unsigned OpenAlDevice::BufferFor(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip->Id());
    if (it != buffers_.end()) return it->second.buffer;
    CachedBuffer cached{0, clip, clock_};
    if (Playable(*clip)) {
        const auto& pcm = clip->Samples();
        const std::size_t frames = clip->FrameCount();
        const ALenum format = clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alGenBuffers(1, &cached.buffer);
        alBufferData(cached.buffer, format, pcm.data(),
                     static_cast<ALsizei>(frames * clip->channels() * sizeof(int16_t)), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &cached.buffer);
            // Clears any error left by the delete itself, so that a later check does not blame
            // another operation.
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

// Volume and fade level stay separate and meet only here: volume 0.8 halfway through a fade gives
// 0.8 × 0.5 = 0.4. A volume change therefore does not disturb a running fade.
void OpenAlDevice::ApplyGain(const Sound& sound) const {
    if (sound.source) alSourcef(sound.source, AL_GAIN, sound.params.volume * sound.env.level);
}

void OpenAlDevice::Configure(const Sound& sound) const {
    const unsigned source = sound.source;
    const VoiceParams& params = sound.params;
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    ApplyGain(sound);
    alSourcef(source, AL_PITCH, params.pitch);
    // Fixed to the listener and without distance attenuation, so the position set below affects
    // only the panning.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    if (sound.clip && sound.clip->channels() == 1) {
        // OpenAL Soft pans only mono buffers, by position: on the unit circle in front of the listener.
        const float pan = params.pan;
        // Pan 0.6 gives (0.6, 0, -0.8), pan 0 straight ahead (0, 0, -1). The max keeps the root's
        // argument from going negative.
        alSource3f(source, AL_POSITION, pan, 0.f, -std::sqrt(std::max(0.f, 1.f - pan * pan)));
        // The source may have played a stereo clip before, so the flag has to be switched off
        // again.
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
    // A pause keeps the clip, the buffer and the offset, which Resume needs to go on from the same
    // place.
    if (end == End::Pause) {
        alSourcePause(sound.source);
        return;
    }
    alSourceStop(sound.source);
    alSourcei(sound.source, AL_BUFFER, 0);
    sound.clip.reset();
    sound.env = {};
}

// Sets a new course for the envelope. Without a fade it takes effect here and now; otherwise only
// the numbers are stored and AdvanceFades does the work. At 44100 Hz a delay of 0.1 s and a fade
// of 0.5 s give wait = 4410 and perFrame = 1/22050.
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
    // Starting from the present level lets a fade be turned round midway without a jump.
    e.from = e.level;
    e.progress = 0.f;
    e.perFrame = fade.seconds > 0.f ? 1.f / (fade.seconds * rate) : 0.f;
}

// Each sound first uses up its wait, and only the frames left over move the ramp. A 441-frame fade
// in steps of 64 gains about 0.145 progress a step and lands on its target in the seventh, where
// min caps it at 1.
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
                // Raised cosine: at progress 0.25 the shape is about 0.146, so a fade from 1 to 0
                // stands at 0.854; at 0.5 it is exactly halfway.
                const float shape = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * e.progress);
                e.level = e.progress >= 1.f ? e.target : e.from + (e.target - e.from) * shape;
                ApplyGain(s);
            }
            // The gain has only just been set to 0, and OpenAL still has to ramp down to it in the
            // next mix. Stopping now would cut that ramp off with a click, so the end waits for
            // the following call.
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
    // The sum is 0 only for a sound that is silent and staying so; that one needs no hand-over and
    // its source is simply reused. A sound waiting to fade in (level 0, target 1) still counts.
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
    // A null clip ends up like an unplayable one: the source is left stopped and empty.
    const unsigned buffer = clip ? BufferFor(clip) : 0;
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(buffer));
    if (!buffer) {
        s.clip.reset();
        CheckError(Op::Play);
        return;
    }
    if (fades) {
        // Ramp starts from the current level, so it must be 0 beforehand. Configure then sets that
        // silent gain before the source plays.
        s.env.level = s.env.target = 0.f;
        Ramp(s, 1.f, fade, End::None);
    }
    Configure(s);
    const int frame = StartFrame(*clip, time, s.params.loop);
    // A one-time clip asked to start past its end stays loaded but unstarted, so State reports
    // Stopped.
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
    // Only the live sound changes; one dying away on the other source keeps its old parameters.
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
    // A second Pause must not start the fade-out afresh.
    if (!v || v->pausing) return;
    Bind();
    Sound& s = v->Live();
    if (SourceState(s.source) == AL_PLAYING) {
        // The source goes on playing during the fade, so this flag is what makes State say Paused.
        // An immediate pause needs no flag, as the AL state tells it.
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
        // The pause left the level at 0; the reset brings it back to 1 for a resume without a
        // fade.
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
        // The voice now points at the idle source, so State and GetTime see a stopped voice while
        // the old sound is still audible.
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
    // Must come before the AL query, which would still answer playing during the fade-out.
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
    // OpenAL would hold an offset given to a stopped source and apply it at the next start.
    if (state != AL_PLAYING && state != AL_PAUSED) return;
    // In a looping 2 s clip, time 5 wraps to 1 s.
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
    // Fetched before a source is chosen, so an unplayable clip does not cut off a sounding
    // one-shot.
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return;
    OneShot* chosen = nullptr;
    for (auto& shot : oneShots_) {
        if (!shot.clip || SourceState(shot.source) != AL_PLAYING) {
            chosen = &shot;
            break;
        }
        // With all sources busy the oldest gives way: of starts 7, 5 and 9, it is 5.
        if (!chosen || shot.startedAt < chosen->startedAt) chosen = &shot;
    }
    alSourceStop(chosen->source);
    alSourcei(chosen->source, AL_BUFFER, static_cast<ALint>(buffer));
    // A temporary Sound lets Configure serve one-shots as well; its default envelope has level 1,
    // so the volume applies in full.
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

// A one-shot that has ended can still hold its clip, so the AL state is asked as well.
int OpenAlDevice::ActiveOneShots() const {
    std::lock_guard lock(mutex_);
    Bind();
    int n = 0;
    for (const auto& shot : oneShots_)
        if (shot.clip && SourceState(shot.source) == AL_PLAYING) ++n;
    return n;
}
