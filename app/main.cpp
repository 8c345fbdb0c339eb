// Cornerline: command line, back ends, the frame loop.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/AutoPilot.h"
#include "app/LocalServices.h"
#include "app/Recorder.h"
#include "app/Replay.h"
#include "app/ReplayFolder.h"
#include "app/RunTally.h"
#include "app/StoreSnapshot.h"
#include "app/TerminalText.h"
#include "content/audio/SoundBank.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderGather.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/gl/TextMeasure.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/local/LocalClock.h"
#include "platform/openal/OpenAlDevice.h"
#include "platform/sdl/SdlWindow.h"

namespace {
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Outside text (a recording, a file name) printed with its control characters escaped.
void Say(const std::string& message) { std::fprintf(stderr, "cornerline: %s\n", TerminalText(message).c_str()); }

// Gathers what the scene shows and hands it to the back end, after LateUpdate.
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(RenderBackend& backend) : backend_(backend) { order = 50; }
    void AfterLateUpdate() override {
        Canvas::BuildDrawList(frame_);  // first: the models it shows stay out of the world
        RenderGather::Gather(frame_, Screen::width, Screen::height);
        backend_.Render(frame_);
        if (watchStartUp) {
            // A frame nothing looks at and nothing is drawn over comes out black.
            drewContent_ = !frame_.cameras.empty() || !frame_.ui.empty() || !frame_.interfaceMeshes.empty();
            drewScene_ = SceneManager::GetActiveScene().name;  // the scene may change before the frame ends
        }
        if (afterDraw) afterDraw();
    }
    // Called once the frame is drawn, before the frame's scene loads are built: a window shows the
    // picture then, so a scene asked for in this frame does not hold it back.
    std::function<void()> afterDraw;
    // While set, each frame notes whether it showed anything (a camera's view or the interface) and
    // of which scene.
    bool watchStartUp = false;
    bool DrewContent() const { return drewContent_; }
    const std::string& DrewScene() const { return drewScene_; }

private:
    RenderBackend& backend_;
    RenderFrame frame_;
    bool drewContent_ = false;
    std::string drewScene_;
};

// What drives the run besides a person: a recording being made or played back, or the bot.
struct Session {
    uint64_t seed = 0;
    float step = 1.f / 60.f;
    fs::path dataDir;
    std::unique_ptr<ReplayFolder> privateDir;  // the replay's or the bot's own store, removed at the end
    std::unique_ptr<Replay> replay;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<AutoPilot> bot;
    std::unique_ptr<LocalServices> services;
    RunTally tally;
    int64_t frame = 0;

    // Fixed frame steps: a recording, a replay and the bot repeat only with the same steps.
    bool FixedStep() const { return replay || recorder || bot; }

    // Before each frame, after the window's own events.
    void BeforeFrame() {
        // The connection check's answer counts from this frame on; a replay feeds the recorded one.
        if (const auto online = services ? services->LatchProbe() : std::nullopt; online && recorder)
            recorder->Note(RecordedEvent::Kind::Probe, *online);
        if (replay) replay->Feed(frame);
        if (bot) bot->Think();
    }
    void AfterFrame() {
        if (recorder) recorder->AfterFrame();
        if (replay) replay->Check(frame);
        ++frame;
        if (recorder) recorder->SetFrame(frame);
        // Changes that found the store locked by another program go now, never waiting.
        PlayerPrefs::Save();
    }
    bool Done(int limit) const { return DoneAt(frame, limit); }
    // Whether the frame being run is the last one (the count moves on after it).
    bool EndsWithThisFrame(int limit) const { return DoneAt(frame + 1, limit); }
    bool DoneAt(int64_t count, int limit) const {
        if (limit > 0 && count >= limit) return true;
        return replay && count >= replay->recording().frames;
    }
    ~Session() {
        if (!privateDir) return;
        PlayerPrefs::Close();
        privateDir.reset();
    }
};

// The renderer's warm-up notes (GlRenderer::WarmUpNotes) beside the progress. A bot's or a
// replay's folder of its own keeps none: it is removed at the end.
fs::path WarmUpNotesFile(const Session& s) { return s.privateDir ? fs::path() : s.dataDir / "warm-up.txt"; }

std::string ReadWarmUpNotes(const fs::path& file) {
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    std::string text(4096, '\0');  // far more than notes take: a bigger file is cut short and refused
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// Replaces the notes whole or not at all, so a crash or a full disk leaves the old ones.
void WriteWarmUpNotes(const fs::path& file, const std::string& notes) {
    if (file.empty()) return;
    fs::path part = file;
    part += ".part";
    std::error_code ec;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << notes;
        if (!out.flush()) {
            fs::remove(part, ec);
            Debug::Log("the warm-up notes could not be written to " + part.string());
            return;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        Debug::Log("the warm-up notes could not be kept in " + file.string());
    }
}

// Hands the heaps' free pages back to the system. Over a long session the driver and the game
// free what they allocate, but glibc keeps freed pages inside its heaps, between live blocks, so
// the resident size creeps up by holes. After a scene load, a pause anyway (about a millisecond).
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// A scene the game has; otherwise the names of those it has are listed.
bool KnownScene(const std::string& name, const std::string& what) {
    RegisterScenes();
    if (name.empty() || SceneManager::HasScene(name)) return true;
    std::string names;
    for (const auto& entry : World::Get().buildList) names += (names.empty() ? "" : ", ") + entry.name;
    Say(what + " '" + name + "' is not a scene of the game; its scenes are " + names);
    return false;
}

// Sets up the session from the options; an exit code when the program should stop.
// `windowed`: links may open the browser.
std::optional<int> PrepareSession(const AppOptions& opt, Session& s, bool windowed) {
    s.dataDir = opt.dataDir.empty() ? PlayerPrefs::DefaultDataDir() : fs::path(opt.dataDir);
    s.seed = opt.seedGiven ? opt.seed : static_cast<uint64_t>(Clock::now().time_since_epoch().count());
    if (!KnownScene(opt.scene, "--scene")) return 2;
    if (!opt.replay.empty()) {
        s.replay = std::make_unique<Replay>();
        std::string error;
        if (!s.replay->Load(opt.replay, error)) {
            Say(error);
            return 2;
        }
        const Recording& rec = s.replay->recording();
        s.seed = rec.seed;
        s.step = rec.step;
        if (!KnownScene(rec.scene, opt.replay + ": the recorded scene")) return 2;
        if (rec.gameVersion != kGameVersion)
            Say(opt.replay + " was recorded with cornerline " + Excerpt(rec.gameVersion) + "; this is " + kGameVersion +
                ", so the run may differ");
        // A replay starts from the progress the recording started from, never from the player's own.
        if (!opt.dataDir.empty()) {
            std::error_code ec;
            const bool holdsProgress = fs::exists(s.dataDir / "prefs.sqlite", ec);
            if (ec) {
                Say("--data-dir " + s.dataDir.string() + " cannot be used (" + ec.message() + ")");
                return 2;
            }
            if (holdsProgress) {
                Say("--data-dir " + s.dataDir.string() +
                    " already holds progress; a replay wants a new folder (it starts from the recorded progress)");
                return 2;
            }
        }
    }
    // A replay and the bot play in a store of their own unless a folder is named: neither may
    // write into the player's progress.
    if (opt.dataDir.empty() && (s.replay || opt.autoplay)) {
        s.privateDir = std::make_unique<ReplayFolder>();
        std::string error;
        if (!s.privateDir->Make(error)) {
            Say(error);
            return 2;
        }
        s.dataDir = s.privateDir->path();
    }
    if (opt.autoplay) s.bot = std::make_unique<AutoPilot>(s.seed, opt.autoplayNoiseMs, s.step);
    if (!opt.connectionProbe.empty()) {
        NetworkProbe::Address address;
        std::string error;
        if (!NetworkProbe::Parse(opt.connectionProbe, address, error)) {
            Say("--connection-probe " + Excerpt(opt.connectionProbe) + ": " + error);
            return 2;
        }
    }
    // A replay opens no browser again and asks no network: its answers are in the recording.
    s.services = std::make_unique<LocalServices>(opt.connectionProbe, s.replay != nullptr, windowed && !s.replay);
    if (s.replay) s.replay->SetProbe(s.services->scriptedProbe());
    return std::nullopt;
}

// The day the game believes it is: the local date, or the one --date names. A recording plays on
// one fixed day, the day it was made (midnight may not pass in the middle of it), and its replay
// plays on that same day.
void PinTheDay(const AppOptions& opt, const Session& s) {
    InstallLocalClock();
    CalendarDate day;
    if (s.replay && Calendar::ParseDate(s.replay->recording().date, day))
        Calendar::PinDate(day);
    else if (opt.date)
        Calendar::PinDate(*opt.date);
    else if (!opt.record.empty())
        Calendar::PinDate(Calendar::Today());
}

// Opens the store, sets the recorded progress in place, then loads the first scene.
bool StartGame(const AppOptions& opt, Session& s) {
    Random::InitState(s.seed);
    // The store says itself, once, when progress is kept in memory only.
    if (!PlayerPrefs::Open(s.dataDir) && !PlayerPrefs::FolderOwner().empty()) {
        // Two copies on one folder would each write their own memory over the other's progress.
        Say("the data folder " + s.dataDir.string() + " is in use by another copy of the game (" +
            PlayerPrefs::FolderOwner() +
            "); close that one first, or start this one with a folder of its own: --data-dir OTHER_FOLDER");
        return false;
    }
    PinTheDay(opt, s);
    std::string scene = opt.scene;
    if (s.replay) {
        RestoreStore(s.replay->recording().store);
        RestoreLocalTables(s.replay->recording());
        scene = s.replay->recording().scene;
        s.replay->SetScreen(Screen::width, Screen::height);
    }
    if (!opt.record.empty()) {
        Recording header;
        header.seed = s.seed;
        header.step = s.step;
        header.gameVersion = kGameVersion;
        header.width = Screen::width;
        header.height = Screen::height;
        // The scene the run really starts in, so a later build that opens elsewhere replays it the same.
        header.scene = scene.empty() ? FirstScene() : scene;
        header.date = Calendar::FormatDate(Calendar::Today());
        // Also when the store could only be read: the run starts from what was loaded.
        header.store = ReadStore();
        ReadLocalTables(header);
        s.recorder = std::make_unique<Recorder>();
        std::string error;
        if (!s.recorder->Open(opt.record, header, error)) {
            Say(error);
            s.recorder.reset();
            return false;
        }
    }
    World::RegisterSystem(&s.tally);
    SceneManager::sceneLoaded.Add([&s](Scene loaded, LoadSceneMode mode) { s.tally.OnSceneLoaded(loaded, mode); },
                                  &s.tally);
    RegisterScenes();
    SceneManager::LoadScene(scene.empty() ? FirstScene() : scene);
    return true;
}

// Ends the run; false when the recording could not be finished.
bool StopGame(Session& s) {
    World::Get().Shutdown();
    SoundBank::StopPreload();  // before the program's statics go: the preload reads some
    PlayerPrefs::Close();
    World::UnregisterSystem(&s.tally);
    SceneManager::sceneLoaded.Remove(&s.tally);
    bool ok = true;
    if (s.recorder) {
        std::string error;
        if (!s.recorder->Finish(s.frame, error)) {
            Say(error);
            ok = false;
        }
    }
    if (s.replay && s.replay->Diverged()) Say(s.replay->Divergence());
    s.privateDir.reset();
    return ok;
}

// Ctrl-C or a polite kill ends a headless run like its last frame: the store is closed and a
// replay's folder removed.
volatile std::sig_atomic_t gInterrupted = 0;
void OnInterrupt(int) { gInterrupted = 1; }

int RunHeadless(const AppOptions& opt) {
    Application::platform = RuntimePlatform::Headless;
    SoundBank::silentMusic = true;  // nothing is heard: the loops keep their timing, not their sound
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    Session session;
    if (auto rc = PrepareSession(opt, session, false)) return *rc;
    const Recording* rec = session.replay ? &session.replay->recording() : nullptr;
    Screen::SetSize(rec ? rec->width : opt.width, rec ? rec->height : opt.height);
    HeadlessRenderer renderer;
    HeadlessAudioDevice audio;
    AudioSource::SetDevice(&audio);
    RenderSystem render(renderer);
    World::RegisterSystem(&render);
    if (!StartGame(opt, session)) {
        StopGame(session);
        World::UnregisterSystem(&render);
        AudioSource::SetDevice(nullptr);
        return 2;
    }
    // A replay runs as long as its recording; anything else 600 frames unless told.
    const int frames = opt.frames > 0 ? opt.frames : rec ? 0 : 600;
    while (!session.Done(frames) && !Application::QuitRequested() && !gInterrupted) {
        session.BeforeFrame();
        World::Get().Frame(session.step);
        session.AfterFrame();
    }
    nlohmann::json summary;
    summary["frames"] = session.frame;
    summary["scene"] = SceneManager::GetActiveScene().name;
    summary["objects"] = World::Get().ObjectCount();
    summary["draws"] = renderer.LastFrame().opaque + renderer.LastFrame().transparent;
    summary["texts"] = renderer.LastFrame().texts;
    summary["seed"] = session.seed;
    summary["score"] = GameManager_Endless::perfectDriftScore;
    summary["best"] = std::max(GameStatistics::endlessHighestScore, 0);
    summary["stage"] = UpgradeScore_Manager::stage_Index;
    summary["theme"] = ThemeManager::currentTheme;
    summary["perfect_drifts"] = session.tally.perfectDrifts;
    summary["corners"] = session.tally.corners;
    summary["lives_lost"] = session.tally.livesLost;
    summary["crashed"] = session.tally.crashed;
    summary["corners_survived"] = session.tally.CornersSurvived();
    summary["scenes_visited"] = session.tally.scenesVisited;
    summary["scene_loads"] = session.tally.sceneLoads;
    summary["endless_runs"] = session.tally.endlessRuns;
    const HouseAdService::Counts& ads = session.services->ads.counts();
    summary["ads"] = {
        {"banners", ads.bannersMade},
        {"interstitials_shown", ads.interstitialsShown},
        {"interstitials_closed", ads.interstitialsClosed},
        {"clips_shown", ads.clipsShown},
        {"clips_watched", ads.clipsWatched},
        {"on_screen", session.services->ads.InterstitialOnScreen() || session.services->ads.ClipOnScreen()}};
    summary["crashes"] = session.tally.crashes;
    if (const RunTally::Mission& m = session.tally.mission; m.level > 0)
        summary["mission"] = {
            {"level", m.level}, {"result", m.result}, {"hits", m.hits}, {"goal", m.goal}, {"frame", m.frame}};
    summary["longest_gap_s"] = std::round(static_cast<double>(session.tally.longestGapSeconds) * 100.0) / 100.0;
    const bool diverged = session.replay && session.replay->Diverged();
    if (session.replay) summary["replay_matched"] = !diverged;
    const bool ok = StopGame(session);
    World::UnregisterSystem(&render);
    AudioSource::SetDevice(nullptr);
    std::printf("%s\n", summary.dump().c_str());
    return ok ? 0 : 1;
}

// The windowed game as one call per frame, so any host loop can drive it: the desktop loop below
// today, a browser page's animation callback later.
class WindowedGame {
public:
    WindowedGame(const AppOptions& opt, Clock::time_point launched) : opt_(opt), launched_(launched) {}

    // Opens the window and the back ends and loads the first scene; an exit code on failure.
    std::optional<int> Start() {
        Application::platform = RuntimePlatform::Desktop;
        if (auto rc = PrepareSession(opt_, session_, true)) return *rc;
        const Recording* rec = session_.replay ? &session_.replay->recording() : nullptr;
        WindowOptions wopt;
        wopt.width = rec ? rec->width : opt_.width;
        wopt.height = rec ? rec->height : opt_.height;
        wopt.fullscreen = opt_.fullscreen;
        wopt.hidden = !opt_.screenshot.empty() && SDL_getenv("CORNERLINE_SHOW") == nullptr;
        if (!window_.Create(wopt)) {
            std::fprintf(stderr,
                         "cornerline: cannot open a window: %s\n(try --headless on a machine without a display)\n",
                         window_.LastError().c_str());
            return 1;
        }
        NoteStage("window and context");
        Screen::SetSize(window_.DrawableWidth(), window_.DrawableHeight());
        if (!renderer_.Init()) {
            std::fprintf(stderr, "cornerline: the renderer cannot start: %s\n", renderer_.LastError().c_str());
            return 1;
        }
        // After the first screen the warm-up prepares what earlier launches drew, nothing more: every
        // variant it could prepare would cost the driver about 60 MB.
        renderer_.PlanWarmUp(ReadWarmUpNotes(WarmUpNotesFile(session_)));
        // Texts wrap and fit by the font they are drawn with.
        Text::measure = &MeasureTextBlock;
        NoteStage("renderer");
        al_ = OpenAlDevice::Open(OpenAlDevice::Mode::Default);
        NoteStage("sound device");
        AudioSource::SetDevice(al_ ? static_cast<AudioDevice*>(al_.get()) : &silent_);
        // Without a device nothing is heard: the music keeps its timing, not its 12 MB of sound.
        // With one, the loops are made from now on, the first before the first scene wants it.
        if (!al_)
            SoundBank::silentMusic = true;
        else
            SoundBank::Preload();
        render_ = std::make_unique<RenderSystem>(renderer_);
        render_->afterDraw = [this] { Present(session_.EndsWithThisFrame(opt_.frames)); };
        render_->watchStartUp = true;
        World::RegisterSystem(render_.get());
        // Screenshots step at a fixed 1/60 s so the same command gives the same picture;
        // recordings, replays and the bot do too, paced to the clock so they can be watched.
        fixedStep_ = !opt_.screenshot.empty() || session_.FixedStep();
        paced_ = session_.FixedStep() && opt_.screenshot.empty();
        last_ = started_ = Clock::now();
        SceneManager::sceneLoaded.Add([](Scene, LoadSceneMode) { ReturnFreedMemory(); }, this);
        if (!StartGame(opt_, session_)) rc_ = 2;
        NoteStage("first scene loaded");
        return std::nullopt;
    }

    // One frame: events, the world, the picture. False once the game should end.
    bool Tick() {
        if (rc_ != 0) return false;
        // While a replay or the bot drives, a hand on the mouse or keys must not join in.
        if (session_.replay || session_.bot) {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
            SDL_FlushEvent(SDL_SENSORUPDATE);
        }
        const SdlWindow::PumpResult ev = window_.PumpEvents();
        // A replay has the recorded focus changes; the window's own would make it another run.
        if (!session_.replay) {
            const auto notify = [&](RecordedEvent::Kind kind, bool flag) {
                if (session_.recorder) session_.recorder->Note(kind, flag);
                if (kind == RecordedEvent::Kind::Focus)
                    Application::NotifyFocus(flag);
                else
                    Application::NotifyPause(flag);
            };
            if (ev.focusLost) notify(RecordedEvent::Kind::Focus, false);
            if (ev.focusGained) notify(RecordedEvent::Kind::Focus, true);
            if (ev.wentToBackground) notify(RecordedEvent::Kind::Pause, true);
            if (ev.cameToForeground) notify(RecordedEvent::Kind::Pause, false);
        }
        session_.BeforeFrame();
        const auto now = Clock::now();
        const float dt = fixedStep_ ? session_.step : std::chrono::duration<float>(now - last_).count();
        last_ = now;
        presented_ = false;
        World::Get().Frame(dt);
        session_.AfterFrame();
        const bool lastFrame = session_.Done(opt_.frames);
        if (!presented_) Present(lastFrame);  // a frame that drew nothing still shows
        // Once the first screen is up, what later frames may draw with is prepared a piece a frame.
        if (warmingUp_ && !render_->watchStartUp) warmingUp_ = renderer_.WarmUpStep();
        return !(ev.quit || lastFrame || Application::QuitRequested());
    }

    // When the next frame is due; a host that paces frames itself may ignore it.
    std::optional<Clock::time_point> NextFrameDue() const {
        if (!paced_) return std::nullopt;
        return started_ + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(static_cast<double>(session_.frame) * session_.step));
    }

    // Stops the game and the back ends; the exit code.
    int Finish() {
        WriteWarmUpNotes(WarmUpNotesFile(session_), renderer_.WarmUpNotes());
        if (!StopGame(session_) && rc_ == 0) rc_ = 1;
        if (render_) World::UnregisterSystem(render_.get());
        SceneManager::sceneLoaded.Remove(this);
        AudioSource::SetDevice(nullptr);
        return rc_;
    }

private:
    // The drawn frame to the screen (and to the screenshot first, on the last frame).
    void Present(bool lastFrame) {
        presented_ = true;
        if (lastFrame && !opt_.screenshot.empty()) {
            int w = 0, h = 0;
            const auto pixels = renderer_.ReadPixels(w, h);
            if (!WritePng(opt_.screenshot, pixels, w, h)) {
                Say("cannot write the screenshot to " + opt_.screenshot);
                rc_ = 1;
            }
        }
        window_.Swap();
        NoteFirstFrames();
    }

    // How long each step of start-up took, for --verbose.
    void NoteStage(const std::string& what) {
        const auto now = Clock::now();
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
        };
        Debug::Log("Start-up: " + what + " ready " + std::to_string(ms(now - launched_)) + " ms after start (+" +
                   std::to_string(ms(now - (stageEnd_ ? *stageEnd_ : launched_))) + " ms)");
        stageEnd_ = now;
    }

    // Start-up as the player sees it, once the picture is on the screen: the first frame that shows
    // anything, and the first of the scene the game opens on past the entry scene's title.
    void NoteFirstFrames() {
        if (!render_->watchStartUp || !render_->DrewContent()) return;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched_).count();
        const std::string& scene = render_->DrewScene();
        if (!firstContentLogged_) {
            firstContentLogged_ = true;
            Debug::Log("First frame with content drawn " + std::to_string(ms) + " ms after start (" + scene + ")");
        }
        if (scene != FirstScene()) {
            render_->watchStartUp = false;
            Debug::Log("First frame of " + scene + " drawn " + std::to_string(ms) + " ms after start");
        }
    }

    const AppOptions& opt_;
    Clock::time_point launched_;
    Session session_;
    SdlWindow window_;
    GlRenderer renderer_;
    std::unique_ptr<OpenAlDevice> al_;
    HeadlessAudioDevice silent_;
    std::unique_ptr<RenderSystem> render_;
    bool fixedStep_ = false;
    bool paced_ = false;
    bool firstContentLogged_ = false;
    bool presented_ = false;  // this frame's picture went to the screen
    bool warmingUp_ = true;
    Clock::time_point last_, started_;
    std::optional<Clock::time_point> stageEnd_;
    int rc_ = 0;
};

int RunWindowed(const AppOptions& opt, Clock::time_point launched) {
    // The sound effects are made while the window and the renderer start; whatever way this ends,
    // the thread is waited for before the program's statics go.
    SoundBank::BuildAhead();
    struct WaitForSounds {
        ~WaitForSounds() { SoundBank::StopPreload(); }
    } waitForSounds;
    WindowedGame game(opt, launched);
    if (auto rc = game.Start()) return *rc;
    while (game.Tick())
        if (auto due = game.NextFrameDue()) std::this_thread::sleep_until(*due);
    return game.Finish();
}

// Whether FILE can be written, asked before the run rather than found out after it.
bool CanWrite(const std::string& file, std::string& error) {
    struct stat st {};
    const bool existed = ::stat(file.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        error = "it is a folder";
        return false;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    if (!existed) ::unlink(file.c_str());
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    const auto launched = Clock::now();
    AppOptions opt;
    if (auto rc = ParseOptions(argc, argv, opt)) return *rc;
    Debug::SetVerbose(opt.verbose);
    std::string error;
    if (!opt.screenshot.empty() && !CanWrite(opt.screenshot, error)) {
        Say("cannot write the screenshot to " + opt.screenshot + " (" + error + ")");
        return 2;
    }
    try {
        return opt.headless ? RunHeadless(opt) : RunWindowed(opt, launched);
    } catch (const fs::filesystem_error& e) {
        // A path the system refuses (too long, a loop of links, no permission) is the user's to fix.
        Say(e.what());
        return 2;
    }
}
