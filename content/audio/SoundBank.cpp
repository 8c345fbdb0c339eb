/*
 * Synthesizes the effect clips when a bank is constructed and the music loops later, one at a
 * time, behind a once-flag per theme. Get owns the shared bank; BuildAhead can run that
 * construction on another thread, and shared_ lets StopPreload find the bank without creating it.
 * Preload then works through the loops from a thread or from a per-frame system, both driven by
 * the same counter, while a direct MusicLoop call can build a theme before its turn comes.
 */
#include "content/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "content/audio/SoundKit.h"
#include "content/audio/Synth.h"
#include "engine/core/World.h"

using namespace synth;

namespace {

// The second column must match the keys the constructor puts in effects_: nineteen one-shots and
// two loops make up these twenty-one rows.
constexpr SoundBank::EffectName kEffects[] = {
    {"SOUND_BUTTON_PRESS", "button_press"},
    {"SOUND_CHALLENGE_COMPLETE", "challenge_complete"},
    {"SOUND_CHALLENGE_FAIL", "challenge_fail"},
    {"SOUND_CONE_HIT", "cone_hit"},
    {"SOUND_CONTAINER_HIT", "container_hit"},
    {"SOUND_BARREL_HIT", "barrel_hit"},
    {"SOUND_BARRICATE_HIT", "barricate_hit"},
    {"SOUND_PlayerDead", "player_dead"},
    {"SOUND_DRIFT_RELEASE", "drift_release"},
    {"SOUND_DRIFT_CONTINUE", "drift_continue"},
    {"SOUND_PERFECT_DRIFT", "perfect_drift"},
    {"SOUND_THEME_INCREMENT", "theme_increment"},
    {"SOUND_POWERCUBE_COLLECTED", "powercube_collected"},
    {"SOUND_POWERCUBE_HIT", "powercube_hit"},
    {"SOUND_KEY_PRESSED", "key_pressed"},
    {"Sound_CONE_FALL_IN_WATER", "cone_fall_in_water"},
    {"SOUND_SCORETEXT_MOVEUP", "scoretext_moveup"},
    {"SOUND_UPGRADE_STAMP_EFFECT", "upgrade_stamp_effect"},
    {"SOUND_UPGRADE_BAR", "upgrade_bar"},
    {"SOUND_PlayerWheelie", "player_wheelie"},
    {"SOUND_ENGINE", "engine_loop"},
};

// The handle spells "barricate"; people will type the word.
constexpr std::pair<std::string_view, std::string_view> kAliases[] = {{"barricade_hit", "barricate_hit"}};

}  // namespace

using namespace soundkit;

// ---- SoundBank ------------------------------------------------------------------------------

std::span<const SoundBank::EffectName> SoundBank::Effects() { return kEffects; }

// The tempo is read back from the Sequencer, not from ThemeBpm, because making the step a whole
// number of samples can shift it slightly.
SoundBank::MusicTiming SoundBank::MusicTimingFor(int theme) {
    const Sequencer seq(kSampleRate, ThemeBpm(theme), 4, kBeatsPerBar);
    return {seq.Bpm(), seq.SamplesPerBar(), kMusicBars};
}

AudioClipPtr SoundBank::BuildMusicLoop(int theme) {
    const int t = ClampTheme(theme);
    const Buffer song = RenderSong(t);
    return std::make_shared<AudioClip>("music_theme_" + std::to_string(t), kSampleRate, 1, ToPcm16(song));
}

AudioClipPtr SoundBank::SilentMusicLoop(int theme) {
    const int t = ClampTheme(theme);
    const MusicTiming timing = MusicTimingFor(t);
    return AudioClip::Silent("music_theme_" + std::to_string(t), kSampleRate, 1,
                             timing.samplesPerBar * static_cast<std::size_t>(timing.bars));
}

SoundBank::SoundBank() {
    using Builder = Buffer (*)();
    static constexpr std::pair<std::string_view, Builder> kOneShots[] = {
        {"button_press", ButtonPress},        {"challenge_complete", ChallengeComplete},
        {"challenge_fail", ChallengeFail},    {"cone_hit", ConeHit},
        {"container_hit", ContainerCrash},    {"barrel_hit", BarrelBlast},
        {"barricate_hit", BarricadeSmash},    {"player_dead", PlayerDead},
        {"drift_release", ReleaseWhoosh},     {"perfect_drift", PerfectChime},
        {"theme_increment", ThemeRise},       {"powercube_collected", PowerCubeCollected},
        {"powercube_hit", PowerCubeHit},      {"key_pressed", KeyPressed},
        {"cone_fall_in_water", Splash},       {"scoretext_moveup", ScoreTick},
        {"upgrade_stamp_effect", StageStamp}, {"upgrade_bar", UpgradeBar},
        {"player_wheelie", Wheelie},
    };
    // One-shots get their edge fades and peak level from OneShot; the two loops below arrive as
    // finished clips, since an edge fade would be heard at each repeat.
    for (const auto& [name, build] : kOneShots) effects_.emplace(std::string(name), OneShot(name, build()));
    effects_.emplace("drift_continue", DriftLoop());
    effects_.emplace("engine_loop", EngineLoop());
}

SoundBank::~SoundBank() {
    // Set before the join, so the thread quits after its current loop instead of building all that
    // remain.
    stopping_ = true;
    if (preloader_.joinable()) preloader_.join();
}

void SoundBank::BuildAhead() {
    if (ahead_.joinable() || shared_.load()) return;
    // Get's static is built once: a Get() on the game thread meanwhile waits for this one.
    ahead_ = std::thread([] { Get(); });
}

void SoundBank::StopPreload() {
    // Joined first: the ahead_ thread publishes shared_ inside Get, so an earlier load could see
    // null and return without stopping anything.
    if (ahead_.joinable()) ahead_.join();
    const SoundBank* bank = shared_.load();
    if (!bank) return;
    bank->stopping_ = true;
    if (bank->preloader_.joinable()) bank->preloader_.join();
}

const SoundBank& SoundBank::Get() {
    static const SoundBank bank;
    shared_.store(&bank);
    return bank;
}

namespace {
// Builds one loop after each frame until every loop is built, then leaves the frame.
class FrameStepPreloader : public EngineSystem {
public:
    explicit FrameStepPreloader(const SoundBank& bank) : bank_(bank) { order = 90; }
    void AfterLateUpdate() override {
        // With ten themes, the eleventh call returns false and ends the stepping.
        if (!bank_.BuildNextLoop()) World::UnregisterSystem(this);
    }

private:
    const SoundBank& bank_;
};
}  // namespace

void SoundBank::Preload() {
    if (!silentMusic) Get().StartPreload(preloadMode);
}

void SoundBank::StartPreload(PreloadMode mode) const {
    std::call_once(preloadOnce_, [this, mode] {
        if (mode == PreloadMode::FrameSteps) {
            // World is given a raw pointer, so the stepper has to outlive this call.
            static std::unique_ptr<FrameStepPreloader> stepper;
            stepper = std::make_unique<FrameStepPreloader>(*this);
            World::RegisterSystem(stepper.get());
            return;
        }
        preloader_ = std::thread([this] {
            // The flag is read only between loops, so a stop waits for at most one render.
            while (!stopping_ && BuildNextLoop()) {}
        });
    });
}

bool SoundBank::BuildNextLoop() const {
    // fetch_add hands each caller its own index, 0 to 9 in turn; a loop already built through
    // MusicLoop returns at once but still uses up a step.
    const int t = nextLoop_.fetch_add(1);
    if (t >= kThemeCount) return false;
    MusicLoop(t);
    return true;
}

AudioClipPtr SoundBank::Clip(std::string_view name) const {
    for (const auto& [alias, real] : kAliases)
        if (name == alias) name = real;
    const auto it = effects_.find(name);
    return it == effects_.end() ? nullptr : it->second;
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    names.reserve(effects_.size());
    for (const auto& [name, clip] : effects_) names.push_back(name);
    return names;
}

AudioClipPtr SoundBank::MusicLoop(int theme) const {
    const int t = ClampTheme(theme);
    // A second caller for the same theme blocks here until the first has stored the clip, while
    // other themes use their own flags. silentMusic is read once per theme, so changing it later
    // does not replace a stored loop.
    std::call_once(musicOnce_[static_cast<std::size_t>(t)], [this, t] {
        music_[static_cast<std::size_t>(t)] = silentMusic ? SilentMusicLoop(t) : BuildMusicLoop(t);
    });
    return music_[static_cast<std::size_t>(t)];
}
