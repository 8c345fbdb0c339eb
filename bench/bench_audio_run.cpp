// What an endless run sounds like: the tests' scripted finger drives a headless endless run (every
// corner a perfect drift, so the speed theme rises) through a stage end and on to the next stage, while
// OpenAL Soft's loopback device mixes the sound. Reports the loudness per second, the tempo heard
// in each loop and where the change is heard, and checks that a rise keeps the song's position and
// the next stage goes on from where the upgrade screen paused the music. Exits non-zero when a
// second is silent or a check fails. Then times one frame of sound with its mix.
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
constexpr double kSilenceRms = 8.0;           // the 16-bit output is dithered
constexpr double kTempoTolerance = 3.0;       // BPM; the themes are 8 BPM apart

struct Mark {
    double at;
    std::string what;
};

struct Recording {
    std::vector<float> mono;  // -1..1
    std::vector<Mark> events;
    std::vector<double> rises;  // seconds at which a new loop was asked for
    std::vector<int> themes;    // theme of each segment: before the first rise, after each
    std::vector<std::string> failures;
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

bool Record(double seconds, const std::string& wavPath, bool showLog, Recording& rec) {
    auto device = OpenAlDevice::Open(OpenAlDevice::Mode::Loopback);
    if (!device) {
        std::fprintf(stderr, "no OpenAL Soft loopback device\n");
        return false;
    }
    // The tween module joins the frame on first use; first use inside a trigger callback would
    // register it while the world walks its systems, so it joins here.
    Tween::CancelAll();
    World::Get().Reset();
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

    ScriptedFinger finger;
    const int steps = static_cast<int>(seconds * kFps);
    std::vector<int16_t> stereo(static_cast<std::size_t>(steps) * kFramesPerStep * 2);
    int theme = ThemeManager::currentTheme;
    float musicBefore = 0.f;
    int perfect = 0, streak = 0, upgradeShownFrame = -1, reloadCheck = -1;
    float pausedAt = 0.f;
    for (int i = 0; i < steps; ++i) {
        now = static_cast<double>(i) / kFps;
        finger.Feed();
        const int perfectBefore = GameStatistics::Perfect_Drifts_X_Times;
        const std::size_t logged = Debug::Lines().size();
        World::Get().Frame(1.f / kFps);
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
        device->RenderSamples(stereo.data() + static_cast<std::size_t>(i) * kFramesPerStep * 2, kFramesPerStep);
        musicBefore = MusicTime();
    }
    rec.events.push_back({seconds, "perfect drifts " + std::to_string(perfect)});
    rec.events.push_back({seconds, "end: scene " + SceneManager::GetActiveScene().name + ", corners " +
                                       std::to_string(CarController::totalTurns)});
    SceneManager::sceneLoaded.Remove(&token);
    World::Get().Shutdown();
    AudioSource::SetDevice(nullptr);
    PlayerPrefs::ResetForTests();

    rec.mono.resize(stereo.size() / 2);
    for (std::size_t f = 0; f < rec.mono.size(); ++f)
        rec.mono[f] = (static_cast<float>(stereo[2 * f]) + static_cast<float>(stereo[2 * f + 1])) / 65536.f;
    if (!wavPath.empty()) WriteWav(wavPath, stereo);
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

bool Report(const Recording& rec) {
    const double total = static_cast<double>(rec.mono.size()) / kRate;
    for (const Mark& e : rec.events) std::printf("%6.2f s  %s\n", e.at, e.what.c_str());

    std::printf("\nRMS per second (dBFS):\n");
    bool silent = false;
    for (int s = 0; s < static_cast<int>(total); ++s) {
        double sum = 0;
        for (int i = s * kRate; i < (s + 1) * kRate; ++i)
            sum += double(rec.mono[static_cast<std::size_t>(i)]) * rec.mono[static_cast<std::size_t>(i)];
        const double rms = std::sqrt(sum / kRate);
        silent = silent || rms * 32768.0 < kSilenceRms;
        std::printf("  %2d-%2d s  %6.1f dB%s\n", s, s + 1, 20.0 * std::log10(rms + 1e-12),
                    rms * 32768.0 < kSilenceRms ? "  SILENT" : "");
    }

    std::printf("\nTempo in sliding 4 s windows (BPM):\n");
    for (double w = 0; w + 4.0 <= total + 1e-9; w += 1.0)
        std::printf("  %4.1f-%4.1f s  %6.1f\n", w, w + 4.0, Tempo(rec.mono, w, w + 4.0));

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
            const double t = Tempo(rec.mono, w, w + kWindow);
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
        // Skip half a second after a change so each window holds one loop only.
        const double from = bounds[k] + (k ? 0.5 : 0.0), to = bounds[k + 1];
        if (to - from < 2.0) continue;  // too short to hear a tempo in
        const double heard = Tempo(rec.mono, from, to);
        const double own = SoundBank::MusicTimingFor(rec.themes[k]).bpm;
        const bool matches = std::abs(heard - own) < kTempoTolerance;
        std::printf("  theme %d  %5.2f-%5.2f s  heard %6.1f  loop %6.1f  %s\n", rec.themes[k], from, to, heard, own,
                    matches ? "ok" : "MISMATCH");
        changed = changed && matches && (k == 0 || heard > previous + 2.0);
        previous = heard;
    }
    for (const std::string& f : rec.failures) std::printf("FAIL: %s\n", f.c_str());
    std::printf("\n%s\n", silent    ? "FAIL: silent seconds"
                          : changed ? "ok: every loop change is heard"
                                    : "FAIL: a loop change is not heard");
    return !silent && changed && rec.failures.empty();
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
    Recording rec;
    const bool ok = Record(seconds, wav, showLog, rec) && Report(rec);
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
