/*
 * Runs four audio sources (music, effects, drift, engine) on one live instance, which the static
 * calls reach through Live and without which they do nothing. Awake makes the sources and reads
 * the switches from the store; Start and every scene load then play the theme's loop or pause it,
 * by the kind of scene. Music and drift loops go through PlayLoop, which keeps their position,
 * while the engine loop starts from zero. A switch acts in two places: the play calls check it,
 * and the Apply functions set the volumes.
 */
#include "game/audio/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/core/ConstantVariables.h"
#include "game/themes/ThemeManager.h"

Ref<SoundManager> SoundManager::instance;
bool SoundManager::isSoundOn = true;
bool SoundManager::isMusicOn = true;

// Clears the statics without saving the switches. An instance destroyed after this no longer
// matches, so its OnDestroy leaves the store alone.
void SoundManager::ResetStatics() {
    instance.reset();
    isSoundOn = true;
    isMusicOn = true;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void SoundManager::Awake() {
    if (instance) return;  // a later copy stays inert: no sources, flags not read
    instance = this;
    musicAudio = gameObject()->AddComponent<AudioSource>();
    musicAudio->loop = true;
    musicAudio->volume = kCreationMusicVolume;
    musicAudio->mixGain = kMusicMix;
    musicAudio->fadeIn = musicAudio->fadeOut = kMusicFade;
    soundFx = gameObject()->AddComponent<AudioSource>();
    soundFx->volume = kCreationSoundVolume;
    soundFx->mixGain = kEffectsMix;
    driftFx = gameObject()->AddComponent<AudioSource>();
    driftFx->loop = true;
    driftFx->volume = kCreationDriftVolume;
    driftFx->mixGain = kDriftMix;
    driftFx->fadeIn = kDriftFadeIn;
    driftFx->fadeOut = kDriftFadeOut;
    engineFx = gameObject()->AddComponent<AudioSource>();
    engineFx->loop = true;
    engineFx->volume = kCreationEngineVolume;
    engineFx->mixGain = kEngineMix;
    engineFx->fadeIn = engineFx->fadeOut = kEngineFade;
    isSoundOn = PlayerPrefs::GetInt(kSoundEnabledKey, 0) == 0;
    isMusicOn = PlayerPrefs::GetInt(kMusicEnabledKey, 0) == 0;
}

void SoundManager::OnEnable() { SceneManager::sceneLoaded.Add(this, &SoundManager::OnSceneLoaded); }
void SoundManager::OnDisable() { SceneManager::sceneLoaded.Remove(this, &SoundManager::OnSceneLoaded); }
void SoundManager::Start() { init_SoundManager(); }
void SoundManager::OnSceneLoaded(Scene, LoadSceneMode) { init_SoundManager(); }

void SoundManager::OnDestroy() {
    // A copy going away must not clear the live instance.
    if (instance.get() != this) return;
    PlayerPrefs::SetInt(kSoundEnabledKey, isSoundOn ? 0 : 1);
    PlayerPrefs::SetInt(kMusicEnabledKey, isMusicOn ? 0 : 1);
    instance.reset();
}

// Any name not listed counts as gameplay, so a new menu scene has music until it is added here.
bool SoundManager::IsGamePlayScene(std::string_view sceneName) {
    // The entry scene shows for one frame on the way to a menu or the help: it plays nothing.
    return sceneName != ConstantVariables::LevelScene_Name && sceneName != ConstantVariables::MainScene_Name &&
           sceneName != ConstantVariables::PlayerSelectionScene_Name && sceneName != ConstantVariables::EntryScene_Name;
}

void SoundManager::init_SoundManager() {
    isGamePlayScene = IsGamePlayScene(SceneManager::GetActiveScene().name);
    // An inert copy still gets Start and the scene events; without sources it stops here and
    // leaves the music to the live instance.
    if (!musicAudio) return;
    // The same loop already playing goes on untouched, so a stage reload does not restart it.
    if (isGamePlayScene)
        PlayMusicSpeedX(ThemeManager::currentTheme);
    else
        pauseMusic();
}

// ---------------------------------------------------------------------------------------------
// Clips

AudioClipPtr SoundManager::Find(std::string_view sound) const {
    auto it = clips.find(sound);
    return it == clips.end() ? nullptr : it->second;
}

AudioClipPtr SoundManager::MusicLoop(int theme) {
    if (gameLoopArray.empty()) return nullptr;
    const int last = static_cast<int>(gameLoopArray.size()) - 1;
    // With three loops, theme 7 gives index 2 and theme -1 gives index 0.
    const auto index = static_cast<std::size_t>(std::clamp(theme, 0, last));
    // The loaded clip stays in the array, so later calls reuse it; a loader that returned null is
    // asked again next time.
    if (!gameLoopArray[index] && musicLoader) gameLoopArray[index] = musicLoader(static_cast<int>(index));
    return gameLoopArray[index];
}

// Calls that start a sound ask for the log line. Stops, pauses, volumes and the engine's per-frame
// settings do not, since having nothing to act on is harmless there and would fill the log.
SoundManager* SoundManager::Live(bool logMissing) {
    SoundManager* s = instance.get();
    if (!s && logMissing) Debug::Log("No SoundManager found");
    return s;
}

// Carries the position over a change of clip. Our loops are one song at different tempos, so the
// time is scaled by the length ratio: the new loop goes on at the same bar and beat. It starts at
// once (silent, in step with the old one) and takes over with a short crossfade on the next beat.
// The same clip paused goes on from where it was; the same clip playing is left alone.
void SoundManager::PlayLoop(const AudioClipPtr& clip, AudioSource& audioOut, float beatSeconds) {
    // Clips are compared by pointer. The callers rule out a null clip, which the length scaling
    // and the crossfade rely on.
    const bool same = audioOut.clip == clip;
    if (same && audioOut.isPlaying()) return;
    const float old = audioOut.time();
    float time = old;
    // At 30 s of a 60 s loop, a change to a 48 s loop goes on at 30 * 48 / 60 = 24 s. An empty
    // clip on either side leaves the time unscaled.
    if (audioOut.clip && !same && audioOut.clip->length() > 0.f && clip->length() > 0.f)
        time *= clip->length() / audioOut.clip->length();
    if (!audioOut.isPlaying()) {
        // Nothing sounding (a paused source is silent): a start from the carried position, rising softly.
        audioOut.Stop();
        audioOut.clip = clip;
        // Set after the clip, because the time is a position in the new one.
        audioOut.SetTime(time);
        audioOut.Play();
        return;
    }
    float delay = 0.f;
    if (beatSeconds > 0.f) {
        // Measured on the old loop's time, as that is the beat being heard. With beats of 0.5 s
        // and the old loop at 1.3 s, 0.3 s of the beat has passed and the wait is 0.2 s; at
        // exactly 1.5 s the result is a full beat, which the next line turns into no wait.
        delay = beatSeconds - std::fmod(old, beatSeconds);
        if (delay >= beatSeconds - 1e-4f) delay = 0.f;  // right on a beat now
    }
    audioOut.CrossfadeTo(clip, time, kMusicCrossfade, delay);
}

// The beat length of the clip now in the source: 64 beats in 32 s give 0.5 s. A result of 0 makes
// PlayLoop crossfade without waiting.
float SoundManager::MusicBeatSeconds(const AudioSource& music) const {
    if (musicBeatsPerLoop <= 0 || !music.clip) return 0.f;
    return music.clip->length() / static_cast<float>(musicBeatsPerLoop);
}

// ---------------------------------------------------------------------------------------------
// Effects

AudioSource* SoundManager::PlaySfx(std::string_view sound) {
    SoundManager* s = Live(true);
    if (!s) return nullptr;
    AudioClipPtr clip = s->Find(sound);
    if (!clip) Debug::Log("Sound clip not found: " + std::string(sound));
    // An unknown name goes on as a null clip: nothing plays, yet the effects source is still
    // returned.
    return PlaySfx(clip);
}

AudioSource* SoundManager::PlaySfx(const AudioClipPtr& sfxAudioClip) {
    SoundManager* s = Live(true);
    if (!s) return nullptr;
    AudioSource* fx = s->soundFx.get();
    if (fx && sfxAudioClip && isSoundOn) fx->PlayOneShot(sfxAudioClip);
    // The source comes back even with sound off or no clip, so a non-null result does not mean
    // that something played.
    return fx;
}

AudioSource* SoundManager::PlaySfx(std::string_view sound, const Vector3& where) {
    SoundManager* s = Live(true);
    if (!s) return nullptr;
    AudioClipPtr clip = s->Find(sound);
    if (!clip) Debug::Log("Sound clip not found: " + std::string(sound));
    AudioSource* fx = s->soundFx.get();
    // The pan is worked out once, at the call; a sound whose origin moves on keeps its first
    // place.
    if (fx && clip && isSoundOn) fx->PlayOneShot(clip, 1.f, PanFor(where));
    return fx;
}

float SoundManager::PanFor(const Vector3& where) {
    Camera* cam = Camera::main();
    if (!cam) return 0.f;
    const Transform* t = cam->transform();
    const Vector3 d = where - t->position();
    const float distance = glm::length(d);
    // Written as a negation so that a NaN distance also ends in the middle.
    if (!(distance > 1e-3f)) return 0.f;
    // The sine of the angle off the view's centre line, so a point straight ahead is in the middle.
    const float side = glm::dot(d, t->right()) / std::max(distance, 1.f);
    return std::clamp(side, -1.f, 1.f) * kPanWidth;
}

void SoundManager::PlayDrift(std::string_view sound) {
    SoundManager* s = Live(true);
    if (!s) return;
    AudioClipPtr clip = s->Find(sound);
    if (!clip) Debug::Log("Sound clip not found: " + std::string(sound));
    PlayDrift(clip);
}

void SoundManager::PlayDrift(const AudioClipPtr& musicAudioClip) {
    SoundManager* s = Live(true);
    if (!s || !s->driftFx || !musicAudioClip || !isSoundOn) return;
    // No beat length, so a change of drift clip crossfades at once; the same clip, paused by
    // stopDrift, goes on from where it was.
    PlayLoop(musicAudioClip, *s->driftFx, 0.f);
}

void SoundManager::stopDrift() {
    if (SoundManager* s = Live(false); s && s->driftFx) s->driftFx->Pause();
}

// ---------------------------------------------------------------------------------------------
// Music

void SoundManager::PlayMusic(const AudioClipPtr& musicAudioClip) {
    SoundManager* s = Live(true);
    if (!s || !s->musicAudio) return;
    AudioSource& music = *s->musicAudio;
    if (!isMusicOn) {
        music.Pause();  // switched off: silent, but the position is kept
        return;
    }
    if (!musicAudioClip) return;
    // Compared by name, so another clip object with the same name does not cause a crossfade;
    // PlayLoop alone would see a different pointer.
    if (music.clip && music.isPlaying() && music.clip->name == musicAudioClip->name) return;
    // The beat is taken from the loop still in the source, before PlayLoop replaces it.
    PlayLoop(musicAudioClip, music, s->MusicBeatSeconds(music));
}

void SoundManager::PlayMusicSpeedX(int SpeedX) {
    SoundManager* s = Live(true);
    if (!s) return;
    AudioClipPtr loop = s->MusicLoop(SpeedX);
    if (!loop) Debug::Log("No music loop for theme " + std::to_string(SpeedX));
    // Called even with a null loop: with music off it still pauses, and with music on the current
    // loop is left as it is.
    PlayMusic(loop);
}

void SoundManager::pauseMusic() {
    if (SoundManager* s = Live(false); s && s->musicAudio) s->musicAudio->Pause();
}

void SoundManager::resumeMusic() {
    SoundManager* s = Live(false);
    if (!s || !s->musicAudio || !isMusicOn) return;
    AudioSource& music = *s->musicAudio;
    // Needs a clip from an earlier play; before the first one there is nothing to resume.
    if (music.isPlaying() || !music.clip) return;
    PlayLoop(music.clip, music, 0.f);  // from the paused position
}

// ---------------------------------------------------------------------------------------------
// Volumes

void SoundManager::MusicVolume(float volume) {
    if (SoundManager* s = Live(false); s && s->musicAudio) s->musicAudio->volume = volume;
}

void SoundManager::SoundVolume(float volume) {
    if (SoundManager* s = Live(false); s && s->soundFx) s->soundFx->volume = volume;
}

void SoundManager::DriftFXVolume(float volume) {
    if (SoundManager* s = Live(false); s && s->driftFx) s->driftFx->volume = volume;
}

void SoundManager::MusicStereoPan(float pan) {
    if (SoundManager* s = Live(false); s && s->musicAudio) s->musicAudio->panStereo = pan;
}

void SoundManager::EngineFXVolume(float volume) {
    // Only stored here. EngineSpeed multiplies it by the loudness and would overwrite a volume set
    // directly on the source, so a change is heard from its next call.
    if (SoundManager* s = Live(false)) s->engineVolume_ = volume;
}

// Changes levels only: a loop already running goes on at volume 0 and is heard again when the
// switch comes back on.
void SoundManager::ApplySoundFlag() {
    SoundVolume(isSoundOn ? ConstantVariables::audioSoundFXVolume_Constant : 0.f);
    DriftFXVolume(isSoundOn ? ConstantVariables::audioDriftFXVolume_Constant : 0.f);
    EngineFXVolume(isSoundOn ? kEngineVolume : 0.f);
}

// ---------------------------------------------------------------------------------------------
// The engine loop

void SoundManager::PlayEngine(std::string_view sound) {
    SoundManager* s = Live(true);
    if (!s || !s->engineFx || !isSoundOn) return;
    AudioClipPtr clip = s->Find(sound);
    if (!clip) {
        Debug::Log("Sound clip not found: " + std::string(sound));
        return;
    }
    AudioSource& engine = *s->engineFx;
    // Repeated calls are harmless: the loop is not restarted while it plays.
    if (engine.clip == clip && engine.isPlaying()) return;
    engine.Stop();
    engine.clip = clip;
    engine.SetTime(0.f);
    engine.Play();
}

void SoundManager::EngineSpeed(float pitch, float loudness, float pan) {
    SoundManager* s = Live(false);
    if (!s || !s->engineFx) return;
    AudioSource& engine = *s->engineFx;
    engine.pitch = std::clamp(pitch, 0.25f, 4.f);
    // The player's level times the car's loudness: 1 * 0.775 gives 0.775, and a level of 0
    // silences the engine at any speed.
    engine.volume = std::clamp(s->engineVolume_ * loudness, 0.f, 1.f);
    engine.panStereo = std::clamp(pan, -1.f, 1.f);
}

void SoundManager::stopEngine() {
    if (SoundManager* s = Live(false); s && s->engineFx) s->engineFx->Stop();
}

void SoundManager::DriftStereoPan(float pan) {
    if (SoundManager* s = Live(false); s && s->driftFx) s->driftFx->panStereo = std::clamp(pan, -1.f, 1.f);
}

void SoundManager::ApplyMusicFlag() { MusicVolume(isMusicOn ? ConstantVariables::audioMusicVolume_Constant : 0.f); }
