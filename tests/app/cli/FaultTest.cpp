// The game under bad input and a hostile world: wrong options, unusable folders, a second copy,
// a full disk, damaged or hostile recordings, extreme stored values.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/cli/RunGame.h"

namespace fs = std::filesystem;

namespace {

// Lines come without their newline. A file that cannot be opened gives an empty list, not an
// error, so callers have to check the size where it matters.
std::vector<std::string> LinesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Ends every line with a newline, the last one too; binary mode keeps the bytes as they are given.
void WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file, std::ios::binary);
    for (const auto& l : lines) out << l << "\n";
}

// A short real recording of the bot.
fs::path MakeRecording(const fs::path& dir) {
    // The recording lies beside the run's data folder, not in it, so a replay can use it without
    // touching that store.
    const fs::path file = dir / "run.txt";
    // On the main screen the bot presses PLAY within these frames: the recording has events.
    const GameRun r = RunGame("--headless --autoplay --seed 1 --frames 120 --scene MainScreen --data-dir " +
                              (dir / "rec").string() + " --record " + file.string());
    // EXPECT because ASSERT needs a function that returns void. The caller goes on after a
    // failure, with a recording that may be missing.
    EXPECT_EQ(r.code, 0) << r.err;
    return file;
}

// Counts each "warning:" in the text, so two on one line count as two.
std::size_t WarningLines(const std::string& err) {
    std::size_t n = 0;
    for (std::size_t at = err.find("warning:"); at != std::string::npos; at = err.find("warning:", at + 1)) ++n;
    return n;
}

// The runtime's own words for an uncaught exception are searched as well, so that it counts
// whatever exit code comes back.
bool Aborted(const GameRun& r) {
    return r.code < 0 || r.err.find("terminate called") != std::string::npos ||
           r.err.find("what():") != std::string::npos;
}

// The command prefix that runs the game as an unprivileged user (root writes anywhere); empty
// when not root, nullopt when it cannot be done here.
std::optional<std::string> AsUnprivileged() {
    // An empty prefix, unlike nullopt, means the game can be run directly.
    if (geteuid() != 0) return "";
    // A trial run of --version shows both that setpriv is there and may change the user, and that
    // the other user can execute the game. Clearing the groups matters too: root's extra groups
    // could still grant access.
    if (RunGame("--version", "setpriv --reuid=65534 --regid=65534 --clear-groups").code != 0) return std::nullopt;
    return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}

}  // namespace

// The message has to quote the wrong name and list real ones, while stdout stays empty for whoever
// reads the JSON from it.
TEST(CommandLineFaults, UnknownSceneListsTheScenes) {
    const fs::path dir = TestDir("scene");
    const GameRun r = RunGame("--headless --scene Nope --frames 5 --data-dir " + (dir / "d").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    for (const char* scene : {"'Nope'", "MainScreen", "Drift_Endless_2", "Showcase"})
        EXPECT_NE(r.err.find(scene), std::string::npos) << r.err;
    fs::remove_all(dir);
}

TEST(CommandLineFaults, UnwritableScreenshotIsRefusedBeforeTheRun) {
    const fs::path dir = TestDir("shot");
    // Three ways a path cannot be written: its parent is a file, it is a folder itself, or its
    // parent is missing. The spaces in the names also test paths that need quoting.
    std::ofstream(dir / "a file") << "x";
    fs::create_directory(dir / "a folder");
    for (const fs::path& shot : {dir / "a file" / "shot.png", dir / "a folder", dir / "missing" / "shot.png"}) {
        const GameRun r =
            RunGame("--frames 3 --data-dir " + (dir / "d").string() + " --screenshot '" + shot.string() + "'",
                    "SDL_VIDEODRIVER=offscreen");
        EXPECT_EQ(r.code, 2) << shot;
        EXPECT_NE(r.err.find("cannot write the screenshot"), std::string::npos) << r.err;
        // The data folder is made by a run, so its absence shows that the check came first. The
        // cases share the folder name, so one that started the game would also fail those after
        // it.
        EXPECT_FALSE(fs::exists(dir / "d")) << "refused before the run";
    }
    fs::remove_all(dir);
}

// Every case replays a good recording, so that only the folder can be the cause of the refusal.
TEST(CommandLineFaults, FilesystemErrorsGiveAMessageAndExitTwo) {
    const fs::path dir = TestDir("fs");
    const fs::path recording = MakeRecording(dir);
    // Each link points to the other, so resolving either never reaches a folder and the system
    // reports a loop.
    fs::create_directory_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_directory_symlink(dir / "loop-a", dir / "loop-b");
    std::ofstream(dir / "plain") << "x";
    struct Case {
        std::string name, shell, args;
    };
    // The first two break the folder given by option. The TMPDIR cases give no --data-dir, so the
    // replay has to make its own folder there and fails at that. A name of 5000 characters is
    // beyond what Linux takes.
    std::vector<Case> cases = {
        {"a too long --data-dir", "", "--data-dir " + (dir / std::string(5000, 'd')).string()},
        {"a loop of links", "", "--data-dir " + (dir / "loop-a" / "sub").string()},
        {"TMPDIR missing", "TMPDIR=" + (dir / "missing").string(), ""},
        {"TMPDIR a file", "TMPDIR=" + (dir / "plain").string(), ""},
    };
    // Root passes permission checks, so for root this case would not fail as expected and is left
    // out.
    if (geteuid() != 0) {
        fs::create_directories(dir / "closed" / "inner");
        fs::permissions(dir / "closed", fs::perms::none);
        cases.push_back({"an unreadable parent", "", "--data-dir " + (dir / "closed" / "inner").string()});
    }
    for (const Case& c : cases) {
        const GameRun r = RunGame("--headless --replay " + recording.string() + " " + c.args, c.shell);
        EXPECT_EQ(r.code, 2) << c.name << ": " << r.err;
        EXPECT_FALSE(Aborted(r)) << c.name << ": " << r.err;
        // Searching backwards from position 0 can match only at the start: the message must open
        // with the program's name, with nothing printed ahead of it.
        EXPECT_EQ(r.err.rfind("cornerline: ", 0), 0u) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
    }
    // The closed folder must be opened again, or remove_all could not enter it to delete what is
    // inside.
    if (fs::exists(dir / "closed")) fs::permissions(dir / "closed", fs::perms::owner_all);
    fs::remove_all(dir);
}

// The replay's own folder lives in TMPDIR under a name nobody can guess, only while it runs,
// whether the run ends well or not.
TEST(CommandLineFaults, ReplayFolderIsPrivateAndRemovedAlsoWhenTheRunFails) {
    // Uses a TMPDIR of its own, empty at the start, so anything left in it comes from the game.
    // Three endings are checked: stopped by a signal, finished normally, and failed while opening
    // the window.
    const fs::path dir = TestDir("tmp");
    const fs::path recording = MakeRecording(dir);
    fs::create_directory(dir / "tmp");
    const std::string tmp = "TMPDIR=" + (dir / "tmp").string();
    {
        // A long replay, stopped from outside while it runs.
        const fs::path longRun = dir / "long.txt";
        // Long enough that the replay is still running when its folder is found and the signal is
        // sent.
        ASSERT_EQ(RunGame("--headless --autoplay --seed 2 --frames 15000 --data-dir " + (dir / "long").string() +
                          " --record " + longRun.string())
                      .code,
                  0);
        // SpawnGame takes arguments only, with no shell prefix for variables, so TMPDIR is set in
        // this process for the start and removed right after.
        setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        const pid_t replay = SpawnGame({"--headless", "--replay", longRun.string()}, dir / "replay.err");
        unsetenv("TMPDIR");
        fs::path made;
        // Waits up to 2000 times 5 ms, about ten seconds. A folder counts once the store is in it,
        // so the signal comes when there is something to clean up.
        for (int i = 0; i < 2000 && made.empty(); ++i) {
            for (const auto& e : fs::directory_iterator(dir / "tmp"))
                if (fs::exists(e.path() / "prefs.sqlite")) made = e.path();
            if (made.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(replay, SIGTERM);
        int status = 0;
        waitpid(replay, &status, 0);
        // Checked only after the child has been stopped and reaped, since a failed ASSERT leaves
        // the test at once and would leave the replay running.
        ASSERT_FALSE(made.empty()) << ReadText(dir / "replay.err");
        EXPECT_EQ(made.filename().string().rfind("cornerline-replay-", 0), 0u) << made;
        // A process id is visible to other users, so a name made of the prefix and the id alone
        // would not do.
        EXPECT_NE(made.filename().string(), "cornerline-replay-" + std::to_string(replay)) << "a name one can guess";
        // True only when the process ended by exiting. Had the signal killed it, no cleanup code
        // would have run and the folder would remain.
        EXPECT_TRUE(WIFEXITED(status)) << "a stopped run still ends cleanly";
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
    const GameRun ok = RunGame("--headless --replay " + recording.string(), tmp);
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    // Without --headless the game needs a window, and a driver that does not exist makes that fail
    // after the options were accepted. The exit code is then 1, not the 2 of a refused option or
    // folder.
    const GameRun failed = RunGame("--replay " + recording.string(), tmp + " SDL_VIDEODRIVER=no-such-driver");
    EXPECT_EQ(failed.code, 1) << failed.err;
    EXPECT_NE(failed.err.find("cannot open a window"), std::string::npos) << failed.err;
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    fs::remove_all(dir);
}

// Each case must end by itself, with exit code 2, the reason in words and a short message, however
// large the input is.
TEST(RecordingFaults, NoRecordingHangsTheGameOrFloodsTheTerminal) {
    const fs::path dir = TestDir("hostile");
    const auto lines = LinesOf(MakeRecording(dir));
    // An empty or cut recording would make the edits below change nothing, so the test stops here
    // instead.
    ASSERT_GT(lines.size(), 12u);
    // Copies the good recording and replaces each line that starts with the prefix, leaving the
    // rest valid. If no line matched, the replay would succeed and the check for code 2 would show
    // it.
    const auto withLine = [&](const std::string& name, const std::string& prefix, const std::string& replacement) {
        auto copy = lines;
        for (auto& l : copy)
            if (l.rfind(prefix, 0) == 0) l = replacement;
        WriteLines(dir / name, copy);
        return (dir / name).string();
    };
    struct Case {
        std::string name, file, says;
    };
    // /dev/zero gives neither a newline nor an end, so only the reader's own limit can stop it.
    // The seed line has 5 + 60000 + 1 = 60006 characters, under the limit of 65536, so it gets
    // past the length check and is refused as a seed.
    const std::vector<Case> cases = {
        {"no newline ever", "/dev/zero", "longer than 65536 characters"},
        {"a huge token", withLine("token.txt", "seed ", "seed " + std::string(60000, '7') + "x"), "seed must be"},
        {"an end that runs for days", withLine("end.txt", "end ", "end 2147483647"), "idles at most an hour"},
        {"an unclosed quote", withLine("quote.txt", "game ", "game \"0.1.0"), "not closed"},
    };
    for (const Case& c : cases) {
        // A hang is ended after a minute with timeout's own exit code, which fails the check for
        // 2.
        const GameRun r = RunGame("--headless --replay " + c.file, "timeout 60");
        // Cut to 300 characters so that a flood, the very thing tested, does not fill the test's
        // log as well.
        EXPECT_EQ(r.code, 2) << c.name << ": " << r.err.substr(0, 300);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err.substr(0, 300);
        // The bound catches a message that repeats the whole 60000-digit token.
        EXPECT_LT(r.err.size(), 400u) << c.name;
    }
    fs::remove_all(dir);
}

// Escape sequences in a recording would retitle and clear the terminal.
TEST(RecordingFaults, OutsideTextReachesTheTerminalEscaped) {
    const fs::path dir = TestDir("escape");
    auto lines = LinesOf(MakeRecording(dir));
    // The raw string writes a backslash, an x and two digits into the file, not the control byte
    // itself.
    for (auto& l : lines)
        if (l.rfind("game ", 0) == 0) l = R"(game "\x1b]0;owned\x07\x1b[2J\x1b[31mred")";
    WriteLines(dir / "escape.txt", lines);
    const GameRun r = RunGame("--headless --replay " + (dir / "escape.txt").string());
    // A recording from another version is only remarked on; it still plays to the end.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("was recorded with cornerline"), std::string::npos) << r.err;
    for (const char c : r.err) EXPECT_FALSE(c == '\x1b' || c == '\x07') << "a control character reached the terminal";
    // The text must still be shown, in its escaped form: dropping it would satisfy the loop above
    // but hide what the recording said.
    EXPECT_NE(r.err.find("\\x1b]0;owned"), std::string::npos) << r.err;
    fs::remove_all(dir);
}

// Two copies on one folder would each write their own memory over the other's progress.
TEST(StoreFaults, ASecondCopyOnTheSameFolderIsRefused) {
    // The first copy must really hold the folder before the second starts, so the test watches the
    // lock file instead of sleeping for a fixed time.
    const fs::path dir = TestDir("second");
    const fs::path data = dir / "data";
    // The highest frame count the options accept, so the first copy will not finish before it is
    // killed.
    const pid_t first =
        SpawnGame({"--headless", "--autoplay", "--seed", "3", "--frames", "100000000", "--data-dir", data.string()},
                  dir / "first.err");
    ASSERT_GT(first, 0);
    // Until the first copy owns the folder.
    bool owned = false;
    for (int i = 0; i < 2000 && !owned; ++i) {
        // Opened without O_CREAT: until the game has made the file the open fails and the loop
        // tries again, for about twenty seconds at most.
        const int fd = ::open((data / "prefs.lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // Asks for the lock without waiting. A refusal means another process holds it; if it
            // is granted instead, closing the descriptor gives it back.
            owned = flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
        }
        if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // If the folder was never locked the second copy is not started. The first is killed and
    // reaped before the ASSERT, which would otherwise leave it running.
    const GameRun second = owned ? RunGame("--headless --frames 30 --data-dir " + data.string()) : GameRun{};
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    ASSERT_TRUE(owned) << ReadText(dir / "first.err");
    EXPECT_EQ(second.code, 2) << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_NE(second.err.find(data.string()), std::string::npos) << second.err;
    // Naming the process that holds the folder lets the player find it, and the option named next
    // is the way to use another folder.
    EXPECT_NE(second.err.find("process " + std::to_string(first)), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("--data-dir"), std::string::npos) << second.err;
    EXPECT_EQ(WarningLines(second.err), 0u) << second.err;
    fs::remove_all(dir);
}

// Neither a read-only folder nor a disk full at start costs the player the progress they had.
TEST(StoreFaults, AnUnwritableStoreIsPlayedFromWithOneWarning) {
    // Both halves store stage 19 and a best of 337 and expect them in the run's summary: the game
    // must read what is there even though it cannot write.
    const fs::path dir = TestDir("unwritable");
    const auto summaryOf = [](const GameRun& r) { return nlohmann::json::parse(r.out); };
    {
        SCOPED_TRACE("a full disk");
        const fs::path data = dir / "full";
        WriteStore(data, {{"stage_Index", 19}, {"EndlessHighestScore", 337}});
        // The file's exact bytes, compared after the run to show that failed writes left no trace
        // in it.
        const std::string before = ReadText(data / "prefs.sqlite");
        // The shell ignores SIGXFSZ for the game, which then sees its writes fail as on a full disk.
        const GameRun r = RunGame("--headless --frames 30 --data-dir " + data.string(), "trap '' XFSZ; ulimit -f 8;");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(summaryOf(r)["stage"], 19);
        EXPECT_EQ(summaryOf(r)["best"], 337);
        EXPECT_EQ(WarningLines(r.err), 1u) << r.err;
        // A plain comparison in EXPECT_TRUE, so that a failure does not print two binary files.
        EXPECT_TRUE(ReadText(data / "prefs.sqlite") == before);
        // A store that cannot be written is not a damaged one, so no file with "broken" in its
        // name may appear beside it.
        for (const auto& e : fs::directory_iterator(data))
            EXPECT_EQ(e.path().filename().string().find("broken"), std::string::npos) << e.path();
        // The same folder without the limit: the progress is still there and the warning is gone,
        // so it came from the limit and not from harm to the store.
        const GameRun later = RunGame("--headless --frames 30 --data-dir " + data.string());
        ASSERT_EQ(later.code, 0) << later.err;
        EXPECT_EQ(summaryOf(later)["stage"], 19);
        EXPECT_EQ(WarningLines(later.err), 0u) << later.err;
    }
    {
        SCOPED_TRACE("a read-only folder");
        const auto as = AsUnprivileged();
        if (!as) GTEST_SKIP() << "cannot run the game as an unprivileged user here";
        const fs::path data = dir / "readonly";
        WriteStore(data, {{"stage_Index", 19}, {"EndlessHighestScore", 337}});
        // Root made these files. They are handed to the user the game will run as, so that the
        // folder's mode is what stops the writing, and not the ownership.
        if (geteuid() == 0) {
            for (const auto& e : fs::directory_iterator(data)) ASSERT_EQ(lchown(e.path().c_str(), 65534, 65534), 0);
            ASSERT_EQ(lchown(data.c_str(), 65534, 65534), 0);
        }
        // Read and enter, but no write, for everyone: existing files can be opened but none can be
        // created beside them, such as SQLite's journal.
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        const GameRun r = RunGame("--headless --frames 30 --data-dir " + data.string(), *as);
        // Given back before the first ASSERT, so that the folder can be removed even when a check
        // fails.
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(summaryOf(r)["stage"], 19);
        EXPECT_EQ(summaryOf(r)["best"], 337);
        EXPECT_EQ(WarningLines(r.err), 1u) << r.err;
    }
    fs::remove_all(dir);
}

// The end of a stage puts the progress into the main file: damage to the journal after it cannot
// take the stage away.
TEST(StoreFaults, JournalDamageAfterAStageEndKeepsTheStage) {
    // Plays until a stage has ended, kills the game, spoils the journal and looks whether the
    // stage is still there.
    const fs::path dir = TestDir("journal");
    const fs::path data = dir / "data";
    const pid_t game =
        SpawnGame({"--headless", "--autoplay", "--seed", "4", "--frames", "100000000", "--data-dir", data.string()},
                  dir / "game.err");
    ASSERT_GT(game, 0);
    bool raised = false;
    for (int i = 0; i < 6000 && !raised; ++i) {
        // Reads the store while the game is running; a value of 2 or more shows that a stage end
        // has been saved. The loop allows about a minute for it.
        raised = fs::exists(data / "prefs.sqlite") && StoredInt(data, "stage_Index") >= 2;
        if (!raised) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The checkpoint runs beside the game: a moment for it, and for more changes after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // SIGKILL leaves no chance to close the store. A clean close would fold the journal into the
    // main file and leave nothing to damage.
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    ASSERT_TRUE(raised) << ReadText(dir / "game.err");
    const fs::path wal = data / "prefs.sqlite-wal";
    // SQLite's write-ahead log starts with a 32-byte header, and each frame has 24 bytes ahead of
    // its page. Bytes 56 to 255 are therefore the first 200 of the first page, and a shorter file
    // is left as it is.
    if (fs::exists(wal) && fs::file_size(wal) > 32 + 24 + 200) {
        std::string bytes = ReadText(wal);
        // XOR with a value other than zero changes every byte it touches. The frame's checksum
        // then no longer matches, and SQLite ignores that frame and those after it.
        for (std::size_t i = 32 + 24; i < 32 + 24 + 200; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
        std::ofstream(wal, std::ios::binary | std::ios::trunc) << bytes;
    }
    const GameRun r = RunGame("--headless --frames 2 --data-dir " + data.string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_GE(nlohmann::json::parse(r.out)["stage"].get<int>(), 2) << r.err;
    // The journal may have been missing or too short to damage, so no warning is fine too; if
    // there is one, it must be about the journal.
    EXPECT_LE(WarningLines(r.err), 1u) << r.err;
    if (WarningLines(r.err) == 1) {
        EXPECT_NE(r.err.find("journal is damaged"), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}

// Stored values at the ends of int: clamped on load, and the arithmetic that grows them stops at
// the ends instead of overflowing (UBSan ends the sanitizer build's run on an overflow).
TEST(StoreFaults, ExtremeStoredValuesNeitherOverflowNorResetProgress) {
    // Puts the same extreme value into the stage, coins, scores and goal counters, lets the bot
    // play on top of it, then checks both the summary and the store.
    const fs::path dir = TestDir("extreme");
    // Goal counters that play adds to, so a stored INT_MAX has no room left for even one more.
    const std::vector<std::string> counters = {"Perfect_Drifts_X_Times", "Hit_Cones_X_Times", "Hit_Gates_X_Times",
                                               "Reach_X5_Speed_X_Times", "Break_Crates_X_Times"};
    struct Case {
        const char* name;
        int value;
        int stageAtLeast;
    };
    // The lowest stage accepted afterwards: INT_MIN has to come back as at least 1, 100000000 may
    // not shrink, and INT_MAX may be clamped but not below a thousand million.
    for (const Case& c :
         {Case{"max", INT_MAX, 1000000000}, Case{"min", INT_MIN, 1}, Case{"large", 100000000, 100000000}}) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name;
        std::vector<std::pair<std::string, int>> values = {{"stage_Index", c.value},
                                                           {"totalCoins", c.value},
                                                           {"EndlessHighestScore", c.value},
                                                           {"upgrade_CurrentScore", c.value}};
        for (const auto& k : counters) values.emplace_back(k, c.value);
        WriteStore(data, values);
        const GameRun r = RunGame("--headless --autoplay --seed 4 --frames 4000 --data-dir " + data.string());
        ASSERT_EQ(r.code, 0) << r.err.substr(0, 2000);
        const auto j = nlohmann::json::parse(r.out);
        // Read as long long, so a number beyond int would be seen as it is and not cut to fit.
        EXPECT_GE(j["stage"].get<long long>(), c.stageAtLeast) << r.out;
        EXPECT_GE(j["score"].get<long long>(), 0) << r.out;
        EXPECT_GE(j["best"].get<long long>(), 0) << r.out;
        // Without corners driven the counters would not have been put to work, and the checks
        // around this one would prove little.
        EXPECT_GT(j["corners"].get<int>(), 3) << "the bot played: " << r.out;
        EXPECT_GE(StoredInt(data, "totalCoins"), 0);
        // Read from the folder after the run: the value saved must have kept its size too, not
        // just the one in the summary.
        EXPECT_GE(StoredInt(data, "stage_Index"), c.stageAtLeast);
        for (const auto& k : counters) EXPECT_GE(StoredInt(data, k), 0) << k;
    }
    fs::remove_all(dir);
}

// The renderer's warm-up notes kept in the data folder are the game's own cache: damaged or cut
// short, the game still starts and draws, and leaves whole notes for the next launch.
TEST(CommandLineFaults, DamagedWarmUpNotesAreReplacedAndTheGameStillDraws) {
    // A window brings the display and GL libraries, whose few unfreed blocks at exit come without a
    // frame a suppression could name; the sanitizers still check everything else.
    const std::string kWindowed = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"";
    // One data folder serves all rounds, so each damage is written over the whole notes the round
    // before left behind.
    const fs::path dir = TestDir("warmup");
    const fs::path data = dir / "d", notes = data / "warm-up.txt";
    fs::create_directories(data);
    // The second sample starts with a zero byte, at which a plain C string would end; the length
    // 11 keeps all of it: the two odd bytes, a space, seven letters and the newline.
    for (const std::string& damaged : {std::string("cornerline warm-up 1 variants 64\n2 3\n"),  // cut short
                                       std::string("\0\xff garbage\n", 11), std::string(100000, 'x')}) {
        std::ofstream(notes, std::ios::binary | std::ios::trunc) << damaged;
        // Otherwise the picture from the round before could pass the size check below.
        fs::remove(dir / "shot.png");
        const GameRun r = RunGame(
            "--frames 20 --data-dir " + data.string() + " --screenshot " + (dir / "shot.png").string(), kWindowed);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_GT(fs::file_size(dir / "shot.png"), 1000u);
        const std::string kept = ReadText(notes);
        EXPECT_EQ(kept.rfind("cornerline warm-up 1 variants ", 0), 0u) << kept;
        // The closing line marks notes written to their end; the first sample above lacks it and
        // so counts as cut short.
        EXPECT_TRUE(kept.ends_with("\nend\n")) << kept;
        // No partly written copy may stay behind beside the finished notes.
        EXPECT_FALSE(fs::exists(data / "warm-up.txt.part"));
    }
    fs::remove_all(dir);
}
