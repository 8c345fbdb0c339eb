// What an endless run sounds like: a scripted finger drives a headless endless run (every corner a
// perfect drift, so the speed theme rises) through a stage end and on to the next stage, while
// OpenAL Soft's loopback device mixes the sound through the master limiter. The run is played
// once for the whole mix and once more for each channel alone (music, drift loop, engine,
// effects), which repeats exactly, so every start, stop and loop change can be checked for a
// click on the channel it happens on.
//
// Reports the peak, the loudness per second, the step at every loop change, start and stop
// against the channel's own steady steps, the tempo heard in each loop and where the change is
// heard. The bars (exit code 1 when one fails): peak below -1 dBFS, no click at any loop change,
// start or stop, no silent second, every loop change heard at the same point of the song. Then
// times one frame of sound with its mix.
//
//   bench_audio_run [--wav=/tmp/run.wav] [--seconds=19] [--log] [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/audio/SoundBank.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameStatistics.h"
#include "game/themes/ThemeManager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"
#include "platform/openal/OpenAlDevice.h"
#include "tests/support/ScriptedFinger.h"

namespace {

constexpr int kRate = OpenAlDevice::kLoopbackRate;
constexpr int kFps = 60;
constexpr int kFramesPerStep = kRate / kFps;  // 735
constexpr double kSilenceRms = 8.0;           // in 16-bit steps
constexpr double kTempoTolerance = 3.0;       // BPM; the themes are 8 BPM apart
constexpr double kPeakBarDb = -1.0;
// A click: the high end of the channel a sound starts, stops or changes on loses (or gains) this
// share of its level from one 2 ms window to the next. A cut loses about all of it (0.7 to 1 in
// the runs measured); the decay of a drum's own click right after a beat loses about half.
constexpr double kClickBar = 0.6;

// Which channel a pass lets through.
enum class Stem { Mix, Music, Drift, Engine, Effects };
constexpr Stem kStems[] = {Stem::Mix, Stem::Music, Stem::Drift, Stem::Engine, Stem::Effects};
const char* StemName(Stem s) {
    switch (s) {
        case Stem::Mix:
            return "mix";
        case Stem::Music:
            return "music";
        case Stem::Drift:
            return "drift";
        case Stem::Engine:
            return "engine";
        case Stem::Effects:
            return "effects";
    }
    return "?";
}

struct Mark {
    double at;
    std::string what;
};

// A start, stop or loop change of a looping channel, and the samples in which it is heard.
struct Transition {
    Stem stem;
    std::string what;
    std::size_t from, to;  // stereo frames
};

struct Recording {
    std::vector<int16_t> stereo;
    std::vector<float> mono;  // -1..1
    std::vector<Mark> events;
    std::vector<Transition> transitions;
    std::vector<double> rises;  // seconds at which a new loop was asked for
    std::vector<int> themes;    // theme of each segment: before the first rise, after each
    std::vector<std::string> failures;
    float lowestLimiterGain = 1.f;
};

void WriteWav(const std::string& path, const std::vector<int16_t>& stereo) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(stereo.size() * 2);
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(2), u32(kRate), u32(kRate * 4),
        u16(4), u16(16), f.write("data", 4), u32(bytes);
    f.write(reinterpret_cast<const char*>(stereo.data()), static_cast<std::streamsize>(bytes));
    std::printf("wrote %s\n", path.c_str());
}

float MusicTime() {
    SoundManager* sm = SoundManager::instance.get();
    return sm && sm->musicAudio ? sm->musicAudio->time() : -1.f;
}

std::string Seconds(float t) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f s", static_cast<double>(t));
    return b;
}

// Lets one channel through: the others are muted on their sources.
void Solo(Stem stem) {
    SoundManager* sm = SoundManager::instance.get();
    if (!sm || stem == Stem::Mix) return;
    if (sm->musicAudio) sm->musicAudio->mute = stem != Stem::Music;
    if (sm->driftFx) sm->driftFx->mute = stem != Stem::Drift;
    if (sm->engineFx) sm->engineFx->mute = stem != Stem::Engine;
    if (sm->soundFx) sm->soundFx->mute = stem != Stem::Effects;
}

// Watches one looping source from frame to frame and notes its starts, stops and clip changes,
// each with the samples in which it is heard (a start only up to the end of its fade-in, where
// the loop's own beats may begin).
class LoopWatch {
public:
    LoopWatch(Stem stem, const char* name, float fadeIn, float fadeOut, float handOver)
        : stem_(stem), name_(name), fadeIn_(fadeIn), fadeOut_(fadeOut), handOver_(handOver) {}
    void See(const AudioSource* src, std::size_t frame, Recording& rec) {
        const bool playing = src && src->isPlaying();
        const std::string clip = src && src->clip ? src->clip->name : "";
        auto note = [&](const std::string& what, float seconds) {
            const auto margin = static_cast<std::size_t>(0.005 * kRate);
            const auto length = static_cast<std::size_t>(seconds * kRate);
            rec.transitions.push_back({stem_, std::string(name_) + " " + what, frame > margin ? frame - margin : 0,
                                       frame + kFramesPerStep + length});
        };
        if (playing && !playing_) note("start", fadeIn_ + 0.005f);
        if (!playing && playing_) note("stop", fadeOut_ + 0.03f);
        if (playing && playing_ && clip != clip_) {
            // It is heard on the next beat: from there over the crossfade.
            const SoundManager* sm = SoundManager::instance.get();
            const float beats = sm ? static_cast<float>(sm->musicBeatsPerLoop) : 0.f;
            float wait = 0.f;
            if (beats > 0.f && src->clip->length() > 0.f) {
                const float beat = src->clip->length() / beats;
                wait = (beat - std::fmod(src->time(), beat)) * length_ / src->clip->length();
            }
            frame += static_cast<std::size_t>(wait * kRate);
            note("loop change " + clip_ + " -> " + clip, handOver_ + 0.03f);
        }
        playing_ = playing;
        clip_ = clip;
        length_ = src && src->clip ? src->clip->length() : 0.f;
    }

private:
    Stem stem_;
    const char* name_;
    float fadeIn_, fadeOut_, handOver_;
    float length_ = 0.f;  // the clip's length last frame
    bool playing_ = false;
    std::string clip_;
};

bool Record(double seconds, Stem stem, const std::string& wavPath, bool showLog, Recording& rec) {
    auto device = OpenAlDevice::Open(OpenAlDevice::Mode::Loopback);
    if (!device) {
        std::fprintf(stderr, "no OpenAL Soft loopback device\n");
        return false;
    }
    // The tween module joins the frame on first use; first use inside a trigger callback would
    // register it while the world walks its systems, so it joins here.
    Tween::CancelAll();
    World::Get().Reset();
    SoundManager::ResetStatics();
    ThemeManager::ResetStatics();
    Application::platform = RuntimePlatform::Headless;
    Screen::SetSize(540, 960);
    Random::InitState(7);
    AudioSource::SetDevice(device.get());
    PlayerPrefs::SetInt("EndlessHighestScore", 50);  // in memory only: a player past the first-run help
    ThemeManager::currentTheme = 0;
    RegisterScenes();
    SceneManager::LoadScene(ConstantVariables::EndlessScene_Name);
    rec.themes.push_back(0);
    double now = 0;
    const int token = 0;
    SceneManager::sceneLoaded.Add(
        [&](Scene s, LoadSceneMode) {
            rec.events.push_back({now, "scene " + s.name + " loaded, music at " + Seconds(MusicTime())});
        },
        &token);

    LoopWatch music(Stem::Music, "music", SoundManager::kMusicFade, SoundManager::kMusicFade,
                    SoundManager::kMusicCrossfade);
    LoopWatch drift(Stem::Drift, "drift", SoundManager::kDriftFadeIn, SoundManager::kDriftFadeOut, 0.f);
    LoopWatch engine(Stem::Engine, "engine", SoundManager::kEngineFade, SoundManager::kEngineFade, 0.f);

    ScriptedFinger finger;
    const int steps = static_cast<int>(seconds * kFps);
    rec.stereo.assign(static_cast<std::size_t>(steps) * kFramesPerStep * 2, 0);
    int theme = ThemeManager::currentTheme;
    float musicBefore = 0.f;
    int perfect = 0, streak = 0, upgradeShownFrame = -1, reloadCheck = -1;
    float pausedAt = 0.f;
    device->TakeLowestLimiterGain();
    for (int i = 0; i < steps; ++i) {
        now = static_cast<double>(i) / kFps;
        finger.Feed();
        const int perfectBefore = GameStatistics::Perfect_Drifts_X_Times;
        const std::size_t logged = Debug::Lines().size();
        Solo(stem);
        World::Get().Frame(1.f / kFps);
        Solo(stem);
        if (showLog)
            for (std::size_t k = std::min(logged, Debug::Lines().size()); k < Debug::Lines().size(); ++k)
                rec.events.push_back({now, "log: " + Debug::Lines()[k].text});
        const bool madePerfect = GameStatistics::Perfect_Drifts_X_Times > perfectBefore && perfectBefore >= 0;
        if (madePerfect) ++perfect;
        std::string how = "perfect drifts";
        if (ThemeManager::currentTheme != theme) {
            streak = 0;
        } else if (madePerfect && ++streak == 3) {
            // The theme manager did not raise it: raise it the way it would.
            streak = 0;
            ++ThemeManager::currentTheme;
            SoundManager::PlayMusicSpeedX(ThemeManager::currentTheme);
            how = "raised by the bench after three perfect drifts";
        }
        if (ThemeManager::currentTheme != theme) {
            // Nothing is mixed between the switch and here, so the new position is exact.
            const float from = SoundBank::Get().MusicLoop(theme)->length();
            const float to = SoundBank::Get().MusicLoop(ThemeManager::currentTheme)->length();
            if (std::abs(MusicTime() - musicBefore * to / from) > 0.005f)
                rec.failures.push_back("the rise at " + Seconds(static_cast<float>(now)) +
                                       " did not keep the song's position");
            rec.events.push_back({now, "theme " + std::to_string(theme) + " -> " +
                                           std::to_string(ThemeManager::currentTheme) + " (" + how + "), music " +
                                           Seconds(musicBefore) + " -> " + Seconds(MusicTime())});
            theme = ThemeManager::currentTheme;
            rec.rises.push_back(now);
            rec.themes.push_back(theme);
        }
        // The stage is over and its upgrade screen is up (the music paused): a second later the
        // player goes on to the next stage.
        const GamePlayScreenButtons* display = GamePlayScreenButtons::instance.get();
        const bool upgradeShown =
            display && display->GameUpgradeScreen && display->GameUpgradeScreen->activeInHierarchy();
        if (upgradeShown && upgradeShownFrame < 0) upgradeShownFrame = i;
        if (upgradeShownFrame >= 0 && i == upgradeShownFrame + kFps) {
            rec.events.push_back({now, "continue to the next stage, music at " + Seconds(MusicTime())});
            SceneManager::LoadScene(SceneManager::GetActiveScene().name);
            reloadCheck = i + 1;
            pausedAt = MusicTime();
        }
        if (i == reloadCheck) {
            SoundManager* sm = SoundManager::instance.get();
            const bool playing = sm && sm->musicAudio && sm->musicAudio->isPlaying();
            rec.events.push_back({now, std::string("next stage: music ") + (playing ? "playing" : "NOT playing") +
                                           " from " + Seconds(MusicTime())});
            if (!playing || std::abs(MusicTime() - pausedAt) > 0.01f)
                rec.failures.push_back(
                    "the next stage did not go on with the music where the upgrade screen paused it");
        }
        if (upgradeShownFrame >= 0 && !upgradeShown) upgradeShownFrame = -1;
        const std::size_t frame = static_cast<std::size_t>(i) * kFramesPerStep;
        if (SoundManager* sm = SoundManager::instance.get()) {
            music.See(sm->musicAudio.get(), frame, rec);
            drift.See(sm->driftFx.get(), frame, rec);
            engine.See(sm->engineFx.get(), frame, rec);
        }
        device->RenderSamples(rec.stereo.data() + frame * 2, kFramesPerStep);
        musicBefore = MusicTime();
    }
    rec.lowestLimiterGain = device->TakeLowestLimiterGain();
    rec.events.push_back({seconds, "perfect drifts " + std::to_string(perfect)});
    rec.events.push_back({seconds, "end: scene " + SceneManager::GetActiveScene().name + ", corners " +
                                       std::to_string(CarController::totalTurns)});
    SceneManager::sceneLoaded.Remove(&token);
    World::Get().Shutdown();
    AudioSource::SetDevice(nullptr);
    PlayerPrefs::ResetForTests();

    rec.mono.resize(rec.stereo.size() / 2);
    for (std::size_t f = 0; f < rec.mono.size(); ++f)
        rec.mono[f] = (static_cast<float>(rec.stereo[2 * f]) + static_cast<float>(rec.stereo[2 * f + 1])) / 65536.f;
    if (!wavPath.empty()) WriteWav(wavPath, rec.stereo);
    return true;
}

// Onset strength in 10 ms hops: the rise of log energy.
std::vector<double> Onsets(const std::vector<float>& x, std::size_t from, std::size_t to, int hop) {
    std::vector<double> e;
    for (std::size_t i = from; i + static_cast<std::size_t>(hop) <= to; i += static_cast<std::size_t>(hop)) {
        double s = 0;
        for (int k = 0; k < hop; ++k)
            s += double(x[i + static_cast<std::size_t>(k)]) * x[i + static_cast<std::size_t>(k)];
        e.push_back(std::log(1e-9 + s / hop));
    }
    std::vector<double> o(e.size(), 0.0);
    for (std::size_t i = 1; i < e.size(); ++i) o[i] = std::max(0.0, e[i] - e[i - 1]);
    return o;
}

// The beat period the onsets repeat at, as a tempo between 90 and 200 BPM.
double Tempo(const std::vector<float>& x, double fromS, double toS) {
    constexpr int kHop = kRate / 100;
    const auto o = Onsets(x, static_cast<std::size_t>(fromS * kRate), static_cast<std::size_t>(toS * kRate), kHop);
    const double hopS = static_cast<double>(kHop) / kRate;
    double best = 0, bestLag = 0;
    const int minLag = static_cast<int>(60.0 / 200.0 / hopS), maxLag = static_cast<int>(60.0 / 90.0 / hopS) + 1;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double s = 0;
        for (std::size_t i = static_cast<std::size_t>(lag); i < o.size(); ++i)
            s += o[i] * o[i - static_cast<std::size_t>(lag)];
        s /= static_cast<double>(o.size() - static_cast<std::size_t>(lag));
        if (s > best) best = s, bestLag = lag;
    }
    if (bestLag <= 0) return 0;
    // Parabolic refinement of the peak for a tempo finer than one hop.
    auto at = [&](double lag) {
        double s = 0;
        const auto l = static_cast<std::size_t>(lag);
        for (std::size_t i = l; i < o.size(); ++i) s += o[i] * o[i - l];
        return s / static_cast<double>(o.size() - l);
    };
    const double a = at(bestLag - 1), b = best, c = at(bestLag + 1);
    const double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
    return 60.0 / ((bestLag + shift) * hopS);
}

double Db(double linear) { return 20.0 * std::log10(linear + 1e-12); }

// Peak and loudness per second of the whole mix; false when a bar is missed.
bool ReportLevels(const Recording& rec) {
    const double total = static_cast<double>(rec.mono.size()) / kRate;
    int16_t peak = 0;
    std::size_t fullScale = 0;
    for (int16_t v : rec.stereo) {
        const int16_t a = static_cast<int16_t>(v == INT16_MIN ? INT16_MAX : std::abs(v));
        peak = std::max(peak, a);
        fullScale += a >= 32767 ? 1 : 0;
    }
    const double peakDb = Db(peak / 32768.0);
    std::printf("\nPeak %.2f dBFS (bar: below %.1f), %zu samples at full scale, limiter gain at least %.2f (%.1f dB)\n",
                peakDb, kPeakBarDb, fullScale, static_cast<double>(rec.lowestLimiterGain),
                Db(static_cast<double>(rec.lowestLimiterGain)));
    std::printf("Loudness per second (RMS dBFS, both channels):\n");
    bool silent = false;
    double quietest = 0, loudest = -200;
    for (int s = 0; s < static_cast<int>(total); ++s) {
        double sum = 0;
        for (std::size_t i = static_cast<std::size_t>(s) * kRate * 2; i < static_cast<std::size_t>(s + 1) * kRate * 2;
             ++i)
            sum += double(rec.stereo[i]) * rec.stereo[i];
        const double rms = std::sqrt(sum / (2.0 * kRate));
        const bool quiet = rms < kSilenceRms;
        silent = silent || quiet;
        quietest = s ? std::min(quietest, Db(rms / 32768.0)) : Db(rms / 32768.0);
        loudest = std::max(loudest, Db(rms / 32768.0));
        std::printf("  %2d-%2d s  %6.1f dB%s\n", s, s + 1, Db(rms / 32768.0), quiet ? "  SILENT" : "");
    }
    std::printf("  quietest %.1f dB, loudest %.1f dB\n", quietest, loudest);
    bool ok = true;
    if (peakDb >= kPeakBarDb) {
        std::printf("FAIL: the peak reaches %.2f dBFS\n", peakDb);
        ok = false;
    }
    if (silent) {
        std::printf("FAIL: silent seconds\n");
        ok = false;
    }
    return ok;
}

// A click is a sound cut (or started) while it sounds: a burst of the highest frequencies, then
// nothing (or the other way round). So the level is that of the high end: the RMS of the second
// difference in 2 ms windows (a bass note has no period to sway it there). A jump is the share
// of the level lost from one window to the next (gained, at a start), measured against the
// louder window and never against less than the channel's typical level, so the last quiet
// steps of a fade do not count. A fade of a few milliseconds stays well under the bar; the
// music's own drum clicks are allowed by comparing with the largest jump the channel makes in
// steady play within two seconds of the change.
constexpr std::size_t kLevelWindow = kRate / 500;

std::vector<double> HighLevels(const std::vector<float>& mono) {
    std::vector<double> r(mono.size() / kLevelWindow, 0.0);
    for (std::size_t w = 0; w < r.size(); ++w) {
        double sum = 0;
        for (std::size_t i = std::max<std::size_t>(w * kLevelWindow, 2); i < (w + 1) * kLevelWindow; ++i) {
            const double d = double(mono[i]) - 2.0 * mono[i - 1] + mono[i - 2];
            sum += d * d;
        }
        r[w] = std::sqrt(sum / kLevelWindow);
    }
    return r;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double Jump(const std::vector<double>& r, std::size_t i, bool rise, double level) {
    return rise ? (r[i] - r[i - 1]) / std::max(r[i], level) : (r[i - 1] - r[i]) / std::max(r[i - 1], level);
}

// Every start, stop and loop change on the channel it happens on; false when one clicks.
bool ReportClicks(const Recording& mix, const std::vector<Recording>& stems) {
    std::printf(
        "\nClicks at loop changes, starts and stops (high-end level lost or gained in 2 ms;"
        " a click is above %.2f and above the channel's own steady jumps nearby):\n",
        kClickBar);
    int checked = 0, clicks = 0;
    for (std::size_t k = 0; k < stems.size(); ++k) {
        const Recording& rec = stems[k];
        const Stem stem = kStems[k + 1];
        const std::vector<double> r = HighLevels(rec.mono);
        std::vector<char> steady(r.size(), 0);
        std::vector<double> sounding;
        for (std::size_t i = 0; i < r.size(); ++i)
            if (r[i] > 1e-4) sounding.push_back(r[i]), steady[i] = 1;
        const double level = Median(sounding);
        for (const Transition& t : mix.transitions)
            if (t.stem == stem)
                for (std::size_t i = t.from / kLevelWindow; i <= t.to / kLevelWindow + 5 && i < r.size(); ++i)
                    steady[i] = 0;
        for (const Transition& t : mix.transitions) {
            if (t.stem != stem || level <= 0.0) continue;
            const bool rise = t.what.ends_with("start");
            const std::size_t from = std::max<std::size_t>(1, t.from / kLevelWindow);
            const std::size_t to = std::min(r.size(), t.to / kLevelWindow + 1);
            double worst = 0, natural = 0;
            std::size_t at = from;
            for (std::size_t i = from; i < to; ++i)
                if (const double j = Jump(r, i, rise, level); j > worst) worst = j, at = i;
            const std::size_t around = 2 * kRate / kLevelWindow;  // two seconds
            for (std::size_t i = from > around ? from - around : 1; i < std::min(r.size(), to + around); ++i)
                if (steady[i] && steady[i - 1]) natural = std::max(natural, Jump(r, i, rise, level));
            const bool click = worst > kClickBar && worst > natural;
            ++checked;
            clicks += click ? 1 : 0;
            std::printf("  %6.3f s  %-50s %.2f (steady nearby %.2f)%s\n",
                        static_cast<double>(at * kLevelWindow) / kRate, t.what.c_str(), worst, natural,
                        click ? "  CLICK" : "");
        }
    }
    std::printf("  %d transitions, %d clicks\n", checked, clicks);
    bool ok = true;
    if (clicks > 0) {
        std::printf("FAIL: %d clicks\n", clicks);
        ok = false;
    }
    if (checked == 0) {
        std::printf("FAIL: no transition was heard\n");
        ok = false;
    }
    return ok;
}

// The tempo heard in each loop (of the music alone: the engine's throb would count as beats) and
// where each change is heard; false when a change is not heard or a check of the run failed.
bool ReportTempo(const Recording& rec, const Recording& music) {
    const double total = static_cast<double>(music.mono.size()) / kRate;
    for (const Mark& e : rec.events) std::printf("%6.2f s  %s\n", e.at, e.what.c_str());

    std::printf("\nTempo in sliding 4 s windows (BPM):\n");
    for (double w = 0; w + 4.0 <= total + 1e-9; w += 1.0)
        std::printf("  %4.1f-%4.1f s  %6.1f\n", w, w + 4.0, Tempo(music.mono, w, w + 4.0));

    // Where the change is heard: between the end of the last short window still at the old tempo
    // and the start of the first one wholly at the new tempo.
    std::printf("\nLoop changes heard:\n");
    for (std::size_t k = 0; k < rec.rises.size(); ++k) {
        const double oldBpm = SoundBank::MusicTimingFor(rec.themes[k]).bpm;
        const double newBpm = SoundBank::MusicTimingFor(rec.themes[k + 1]).bpm;
        double lastOld = -1, firstNew = -1;
        constexpr double kWindow = 2.5;
        for (double w = std::max(0.0, rec.rises[k] - 4.0); w + kWindow <= std::min(total, rec.rises[k] + 4.0) + 1e-9;
             w += 0.25) {
            const double t = Tempo(music.mono, w, w + kWindow);
            if (std::abs(t - oldBpm) < kTempoTolerance && firstNew < 0) lastOld = w + kWindow;
            if (std::abs(t - newBpm) < kTempoTolerance && firstNew < 0) firstNew = w;
        }
        if (lastOld < 0 || firstNew < 0) {
            std::printf("  asked at %5.2f s: not heard clearly (too close to the end or another change)\n",
                        rec.rises[k]);
            continue;
        }
        std::printf("  asked at %5.2f s (%.0f -> %.0f BPM): heard between %5.2f s and %5.2f s\n", rec.rises[k], oldBpm,
                    newBpm, std::min(lastOld, firstNew), std::max(lastOld, firstNew));
    }

    std::printf("\nTempo per segment (heard / the loop's own):\n");
    bool changed = true;
    std::vector<double> bounds{0.0};
    for (double r : rec.rises) bounds.push_back(r);
    bounds.push_back(total);
    double previous = 0;
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        // Skip a second after a change (it waits for the beat) so each window holds one loop only.
        const double from = bounds[k] + (k ? 1.0 : 0.0), to = bounds[k + 1];
        if (to - from < 2.0) continue;  // too short to hear a tempo in
        const double heard = Tempo(music.mono, from, to);
        const double own = SoundBank::MusicTimingFor(rec.themes[k]).bpm;
        const bool matches = std::abs(heard - own) < kTempoTolerance;
        std::printf("  theme %d  %5.2f-%5.2f s  heard %6.1f  loop %6.1f  %s\n", rec.themes[k], from, to, heard, own,
                    matches ? "ok" : "MISMATCH");
        changed = changed && matches && (k == 0 || heard > previous + 2.0);
        previous = heard;
    }
    for (const std::string& f : rec.failures) std::printf("FAIL: %s\n", f.c_str());
    if (!changed) std::printf("FAIL: a loop change is not heard\n");
    return changed && rec.failures.empty();
}

// ---------------------------------------------------------------------------------------------
// The cost of sound per frame: the sound manager with music and drift loop playing, one frame
// of the world and the mix of that frame's samples.
void BM_FrameWithMix(benchmark::State& state) {
    auto device = OpenAlDevice::Open(OpenAlDevice::Mode::Loopback);
    if (!device) {
        state.SkipWithError("no loopback device");
        return;
    }
    World::Get().Reset();
    AudioSource::SetDevice(device.get());
    GameObject* go = GameObject::Create("SoundManager");
    auto* sm = go->AddComponent<SoundManager>();
    const SoundBank& bank = SoundBank::Get();
    for (const auto& name : bank.Names()) sm->clips[name] = bank.Clip(name);
    sm->gameLoopArray = {bank.MusicLoop(0)};
    SoundManager::PlayMusicSpeedX(0);
    SoundManager::PlayDrift(SoundManager::SOUND_DRIFT_CONTINUE);
    std::vector<int16_t> out(kFramesPerStep * 2);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) SoundManager::PlaySfx(SoundManager::SOUND_CONE_HIT);
        World::Get().Frame(1.f / kFps);
        device->RenderSamples(out.data(), kFramesPerStep);
        benchmark::DoNotOptimize(out.data());
    }
    World::Get().Reset();
    AudioSource::SetDevice(nullptr);
}
BENCHMARK(BM_FrameWithMix)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);  // loopback needs no hardware; never reach for any
    std::string wav;
    bool showLog = false;
    double seconds = 19.0;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--wav=", 6) == 0)
            wav = argv[i] + 6;
        else if (std::strcmp(argv[i], "--log") == 0)
            showLog = true;
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::clamp(std::atof(argv[i] + 10), 9.0, 60.0);
        else
            rest.push_back(argv[i]);
    }
    Debug::SetQuiet(true);
    Recording mix;
    bool ok = Record(seconds, Stem::Mix, wav, showLog, mix);
    std::vector<Recording> stems(std::size(kStems) - 1);
    for (std::size_t k = 1; ok && k < std::size(kStems); ++k) {
        const std::string stemWav =
            wav.empty() ? "" : wav.substr(0, wav.rfind('.')) + "." + StemName(kStems[k]) + ".wav";
        ok = Record(seconds, kStems[k], stemWav, false, stems[k - 1]);
        // Each pass must repeat the run exactly, or its channel would not line up with the mix.
        if (ok && stems[k - 1].transitions.size() != mix.transitions.size()) {
            std::printf("FAIL: the %s pass did not repeat the run\n", StemName(kStems[k]));
            ok = false;
        }
    }
    if (ok) {
        const bool tempo = ReportTempo(mix, stems[0]);
        const bool levels = ReportLevels(mix);
        const bool clicks = ReportClicks(mix, stems);
        ok = tempo && levels && clicks;
        std::printf("\n%s\n", ok ? "ok: every bar met" : "FAIL: a bar is missed");
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
