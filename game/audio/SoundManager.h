#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/SceneManager.h"

class AudioSource;

// The game's only owner of audio: the theme's music loop, one-shot effects and the drift loop,
// and the player's sound and music switches. Everyone else goes through the static operations.
// Sound handles are the clip names of the sound bank.
class SoundManager : public Component {
public:
    static constexpr std::string_view SOUND_BUTTON_PRESS = "button_press";
    static constexpr std::string_view SOUND_CHALLENGE_COMPLETE = "challenge_complete";
    static constexpr std::string_view SOUND_CHALLENGE_FAIL = "challenge_fail";
    static constexpr std::string_view SOUND_CONE_HIT = "cone_hit";
    static constexpr std::string_view SOUND_CONTAINER_HIT = "container_hit";
    static constexpr std::string_view SOUND_BARREL_HIT = "barrel_hit";
    static constexpr std::string_view SOUND_BARRICATE_HIT = "barricate_hit";
    static constexpr std::string_view SOUND_PlayerDead = "player_dead";
    static constexpr std::string_view SOUND_DRIFT_RELEASE = "drift_release";
    static constexpr std::string_view SOUND_DRIFT_CONTINUE = "drift_continue";
    static constexpr std::string_view SOUND_PERFECT_DRIFT = "perfect_drift";
    static constexpr std::string_view SOUND_THEME_INCREMENT = "theme_increment";
    static constexpr std::string_view SOUND_POWERCUBE_COLLECTED = "powercube_collected";
    static constexpr std::string_view SOUND_POWERCUBE_HIT = "powercube_hit";
    static constexpr std::string_view SOUND_KEY_PRESSED = "key_pressed";
    static constexpr std::string_view Sound_CONE_FALL_IN_WATER = "cone_fall_in_water";
    static constexpr std::string_view SOUND_SCORETEXT_MOVEUP = "scoretext_moveup";
    static constexpr std::string_view SOUND_UPGRADE_STAMP_EFFECT = "upgrade_stamp_effect";
    static constexpr std::string_view SOUND_UPGRADE_BAR = "upgrade_bar";
    static constexpr std::string_view SOUND_PlayerWheelie = "player_wheelie";
    // The car's engine loop (EngineSound plays it; its pitch follows the car's speed).
    static constexpr std::string_view SOUND_ENGINE = "engine_loop";

    // Store keys; they hold the negation of the flags (0 = on, 1 = off), so a new player has both on.
    static constexpr std::string_view kSoundEnabledKey = "isSoundEnabled";
    static constexpr std::string_view kMusicEnabledKey = "isMusicEnabled";

    // Volumes the sources are created with, before the settings apply the flags.
    static constexpr float kCreationMusicVolume = 1.f;
    static constexpr float kCreationSoundVolume = 1.f;
    static constexpr float kCreationDriftVolume = 0.5f;
    static constexpr float kCreationEngineVolume = 1.f;
    // The engine's level when sound is on (off: 0).
    static constexpr float kEngineVolume = 1.f;

    // Each channel's share of the mix, under the player's volumes: the music sits under the
    // effects, and a pile-up of effects over it seldom needs the master limiter.
    static constexpr float kMusicMix = 0.6f;
    static constexpr float kEffectsMix = 0.8f;
    static constexpr float kDriftMix = 0.9f;
    static constexpr float kEngineMix = 0.3f;
    // Fades: a loop change crossfades on the next beat; loops start and stop softly.
    static constexpr float kMusicCrossfade = 0.06f;
    static constexpr float kMusicFade = 0.08f;
    static constexpr float kDriftFadeIn = 0.03f;
    static constexpr float kDriftFadeOut = 0.09f;
    static constexpr float kEngineFade = 0.12f;
    // How far to the sides an effect is placed at most (1 = hard left or right).
    static constexpr float kPanWidth = 0.8f;

    static Ref<SoundManager> instance;
    static bool isSoundOn;
    static bool isMusicOn;

    // Made by the live instance; an inert copy has none.
    Ref<AudioSource> musicAudio, soundFx, driftFx, engineFx;

    // Scene configuration: one music loop per speed theme, and the effect clips by handle.
    std::vector<AudioClipPtr> gameLoopArray;
    // Fills an empty entry of gameLoopArray on first use, so start-up builds only the loop it plays.
    std::function<AudioClipPtr(int)> musicLoader;
    // Looked up by any string view without building a string: a sound played is no reason to allocate.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, AudioClipPtr, NameHash, std::equal_to<>> clips;
    // Beats in one music loop (all loops are the same song); 0 = loop changes crossfade at once.
    int musicBeatsPerLoop = 0;

    bool isGamePlayScene = false;

    AudioClipPtr Find(std::string_view sound) const;
    // The loop of a theme; themes past the last entry get the last one. Null when there is none.
    AudioClipPtr MusicLoop(int theme);

    // One-shot on the effects source; returns that source (null without a sound manager).
    static AudioSource* PlaySfx(std::string_view sound);
    static AudioSource* PlaySfx(const AudioClipPtr& sfxAudioClip);
    // The same, placed left or right by where it happens as the camera sees it.
    static AudioSource* PlaySfx(std::string_view sound, const Vector3& where);
    static void PlayMusic(const AudioClipPtr& musicAudioClip);
    static void PlayMusicSpeedX(int SpeedX);
    static void PlayDrift(std::string_view sound);
    static void PlayDrift(const AudioClipPtr& musicAudioClip);
    static void stopDrift();
    static void pauseMusic();
    static void resumeMusic();

    // The engine loop: started softly, its pitch and loudness set every frame by the car.
    static void PlayEngine(std::string_view sound);
    static void EngineSpeed(float pitch, float loudness, float pan);
    static void stopEngine();
    // Places the drift loop left or right (the car's place on screen).
    static void DriftStereoPan(float pan);
    // -1 left .. +1 right for a point of the world, as the main camera sees it; 0 without a camera.
    static float PanFor(const Vector3& where);

    // Write-only: applied to the live instance's sources.
    static void MusicVolume(float volume);
    static void SoundVolume(float volume);
    static void DriftFXVolume(float volume);
    static void MusicStereoPan(float pan);
    static void EngineFXVolume(float volume);

    // The volumes a switch gives its channels: the on levels of the game constants, or 0.
    static void ApplySoundFlag();
    static void ApplyMusicFlag();

    static bool IsGamePlayScene(std::string_view sceneName);
    void init_SoundManager();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void OnSceneLoaded(Scene scene, LoadSceneMode mode);
    static SoundManager* Live(bool logMissing);
    static void PlayLoop(const AudioClipPtr& clip, AudioSource& audioOut, float beatSeconds);
    float MusicBeatSeconds(const AudioSource& music) const;
    float engineVolume_ = kCreationEngineVolume;
};
