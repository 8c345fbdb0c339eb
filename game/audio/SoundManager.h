#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/AudioClip.h"

#include "engine/core/Component.h"

class AudioSource;

// Music, effects and the drift loop. Sound handles are the clip names of the sound bank.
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

    static Ref<SoundManager> instance;
    static bool isSoundOn;
    static bool isMusicOn;

    Ref<AudioSource> sfxSource, driftSource, musicSource;
    // The clips by handle, filled by the scene from the sound bank.
    std::unordered_map<std::string, AudioClipPtr> clips;
    AudioClipPtr Find(std::string_view sound) const;

    static void PlaySfx(std::string_view sound);
    static void PlayDrift(std::string_view sound);
    static void stopDrift();

    void Awake() override;
    void OnDestroy() override;
};
