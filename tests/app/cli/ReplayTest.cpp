/*
 * Runs the game headless from its command line and judges it by exit code, JSON summary, log and
 * saved store. The replay tests record a bot's run to a text file, feed a recording back with
 * --replay, and compare the outcome; some edit the file in between. The bot tests look at how well
 * it plays, whether its noise repeats, and where its progress goes. Progress passes from run to
 * run through the data folder, so folders and order matter: a later run in the same folder starts
 * from what was saved, and a replay refuses a folder that holds progress.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/cli/RunGame.h"

namespace fs = std::filesystem;

namespace {
// Every saved value, in key order, read straight from the store file.
std::string StoreDump(const fs::path& dir) {
    // A store that cannot be opened or queried gives an empty string, the same as one with no
    // rows. Two missing stores would therefore compare equal, which is why tests also check a dump
    // against "".
    sqlite3* db = nullptr;
    std::string out;
    // Read-only mode also keeps SQLite from creating the file when it is missing, so looking at a
    // store never makes one.
    if (sqlite3_open_v2((dir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, svalue FROM prefs ORDER BY key", -1, &st, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < 4; ++c) {
                    // SQLite hands numbers over as text here and gives a null pointer for NULL,
                    // which must not reach a string. The pointer holds only until the next step,
                    // so the text is copied at once. A row with key a, kind 0, number 5 and no
                    // text becomes "a|0|5|NULL" and a newline.
                    const unsigned char* t = sqlite3_column_text(st, c);
                    out += (t ? reinterpret_cast<const char*>(t) : "NULL") + std::string(c == 3 ? "\n" : "|");
                }
        // Finalizing a null statement does nothing, so this also serves when the prepare failed.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Drops the one field that tells a replay from the run it repeats, so the two summaries can be
// compared whole. Erasing a key that is absent does nothing, so the same call serves recordings
// and replays. Output that is not JSON makes parse throw, which fails the test.
nlohmann::json Summary(const GameRun& r) {
    auto j = nlohmann::json::parse(r.out);
    j.erase("replay_matched");
    return j;
}

// A file that cannot be opened gives an empty list, so callers check for the line they need before
// they index.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Ends every line with a newline, the counterpart of Lines, which strips it. The stream is flushed
// and closed on return, so a game run started afterwards sees the whole file.
void Write(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file);
    for (const auto& l : lines) out << l << "\n";
}

// The bot plays from the entry scene (a fresh store: the help, then the main screen); its presses
// are the inputs recorded.
const char* kBotRun = "--headless --verbose --autoplay=30 --seed 11";
}  // namespace

TEST(RecordAndReplay, ReplayGivesTheSameRunStoreAndLog) {
    const fs::path dir = TestDir("record");
    const fs::path first = dir / "first.txt", second = dir / "second.txt";
    const GameRun rec1 = RunGame(std::string(kBotRun) + " --frames 3600 --data-dir " + (dir / "player").string() +
                                 " --record " + first.string());
    ASSERT_EQ(rec1.code, 0) << rec1.err;
    // Taken before the second run, which goes on in the same folder and changes the store.
    const std::string storeAfterFirst = StoreDump(dir / "player");
    // A second run starts from the progress the first one saved: the replay must start there too.
    const GameRun rec2 = RunGame("--headless --verbose --autoplay --seed 12 --frames 1500 --data-dir " +
                                 (dir / "player").string() + " --record " + second.string());
    ASSERT_EQ(rec2.code, 0) << rec2.err;

    const auto j1 = Summary(rec1);
    // A recording starts in the entry scene, so it goes through the help as the run did.
    const auto firstLines = Lines(first);
    EXPECT_NE(std::find(firstLines.begin(), firstLines.end(), "scene \"Loading\""), firstLines.end());
    EXPECT_EQ(j1["scenes_visited"][0], "Loading") << rec1.out;
    EXPECT_GT(j1["score"].get<int>(), 0) << rec1.out;
    EXPECT_GT(j1["corners"].get<int>(), 3) << rec1.out;
    // Guards the store comparison further down, which would also pass if both dumps were empty.
    EXPECT_NE(storeAfterFirst, "");

    // Replays into a new folder, so a matching store must come from the recording and not from
    // progress already there. Both runs use --verbose because their logs are compared too.
    const GameRun rep1 =
        RunGame("--headless --verbose --replay " + first.string() + " --data-dir " + (dir / "replay1").string());
    ASSERT_EQ(rep1.code, 0) << rep1.err;
    EXPECT_TRUE(nlohmann::json::parse(rep1.out)["replay_matched"].get<bool>());
    EXPECT_EQ(Summary(rep1), j1);
    EXPECT_EQ(StoreDump(dir / "replay1"), storeAfterFirst);
    EXPECT_EQ(rep1.err, rec1.err);  // the log, line for line

    const GameRun rep2 =
        RunGame("--headless --verbose --replay " + second.string() + " --data-dir " + (dir / "replay2").string());
    ASSERT_EQ(rep2.code, 0) << rep2.err;
    EXPECT_EQ(Summary(rep2), Summary(rec2));
    // The player folder now holds the progress of both runs, so the dumps agree only if the
    // recording carried over the store that the second run started with.
    EXPECT_EQ(StoreDump(dir / "replay2"), StoreDump(dir / "player"));
    EXPECT_EQ(rep2.err, rec2.err);

    // Without --data-dir the replay keeps to a folder of its own and leaves no trace.
    const GameRun rep3 = RunGame("--headless --replay " + first.string());
    ASSERT_EQ(rep3.code, 0) << rep3.err;
    EXPECT_EQ(Summary(rep3), j1);

    // A folder that holds progress is never overwritten by a replay.
    const GameRun clash = RunGame("--headless --replay " + first.string() + " --data-dir " + (dir / "player").string());
    EXPECT_EQ(clash.code, 2);
    EXPECT_NE(clash.err.find("already holds progress"), std::string::npos) << clash.err;
    // The dump of replay2 equalled the player's store before the refused run, so it serves as the
    // earlier copy: if they still agree, the refusal changed nothing.
    EXPECT_EQ(StoreDump(dir / "player"), StoreDump(dir / "replay2"));
    fs::remove_all(dir);
}

TEST(RecordAndReplay, DamagedOrForeignRecordingsAreRefusedNamingTheLine) {
    const fs::path dir = TestDir("damaged");
    const fs::path good = dir / "good.txt";
    ASSERT_EQ(RunGame(std::string(kBotRun) + " --frames 900 --data-dir " + (dir / "d").string() + " --record " +
                      good.string())
                  .code,
              0);
    const auto lines = Lines(good);
    // Finds the first press. Its position depends on what the bot did, so it is searched for, and
    // the assertion after the loop keeps the cases from indexing past the end.
    size_t down = 0;
    while (down < lines.size() && lines[down].find(" down ") == std::string::npos) ++down;
    ASSERT_LT(down, lines.size()) << "the bot pressed nothing";

    struct Case {
        std::string name;
        size_t index;
        std::string replacement;
        std::string says;
    };
    // The damaged line keeps its own frame number, so the bad coordinate is the only thing wrong:
    // "412 down 0 ..." would become "412 down 0 27O 240", with a letter O where a digit belongs.
    // The cut case blanks the last line, where the end line stands.
    const std::vector<Case> cases = {
        {"damaged", down, lines[down].substr(0, lines[down].find(" down ")) + " down 0 27O 240",
         "x must be a finite number"},
        {"foreign", 0, "cornerline-input 9", "format version 9 is not supported"},
        {"cut", lines.size() - 1, "", "ends without its 'end' line"},
    };
    for (const Case& c : cases) {
        auto copy = lines;
        copy[c.index] = c.replacement;
        const fs::path file = dir / (c.name + ".txt");
        Write(file, copy);
        // Each case has a data folder of its own, so a store found there afterwards could only
        // come from this run.
        const GameRun r = RunGame("--headless --replay " + file.string() + " --data-dir " + (dir / c.name).string());
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        const std::string where = file.string() + ":" + std::to_string(c.index + 1) + ": ";
        EXPECT_NE(r.err.find(where), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir / c.name / "prefs.sqlite")) << "a refused replay must not start";
    }
    fs::remove_all(dir);
}

TEST(AutoPlay, BotWithoutNoiseCompletesFiveStagesWithoutACrash) {
    const fs::path dir = TestDir("bot");
    // From the main screen: the bot presses play, drives, and presses next stage each time.
    const GameRun r = RunGame("--headless --autoplay=0 --seed 4 --frames 7200 --data-dir " + (dir / "d").string());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["scene"], "Drift_Endless_2");
    // Stages count from 1, so five completed stages leave the run on stage 6 or later.
    EXPECT_GE(j["stage"].get<int>(), 6) << r.out;
    EXPECT_FALSE(j["crashed"].get<bool>()) << r.out;
    EXPECT_EQ(j["lives_lost"].get<int>(), 0) << r.out;
    EXPECT_GE(j["perfect_drifts"].get<int>(), 35) << r.out;
    fs::remove_all(dir);
}

TEST(AutoPlay, NoiseIsRepeatableWithTheSeedAndCostsPerfectDrifts) {
    const fs::path dir = TestDir("noise");
    const auto run = [&](const std::string& args) {
        const GameRun r =
            RunGame("--headless --scene Drift_Endless_2 --frames 3000 " + args + " --data-dir " + (dir / "d").string());
        // Clears the store after every run, so that each one starts without progress. Otherwise
        // the second noisy run would begin from what the first had saved and the two could differ
        // despite the same seed.
        fs::remove_all(dir / "d");
        // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and this
        // lambda returns the summary.
        EXPECT_EQ(r.code, 0) << r.err;
        return nlohmann::json::parse(r.out);
    };
    const auto clean = run("--autoplay=0 --seed 8");
    const auto noisyA = run("--autoplay=120 --seed 8");
    const auto noisyB = run("--autoplay=120 --seed 8");
    const auto otherSeed = run("--autoplay=120 --seed 9");
    EXPECT_EQ(noisyA, noisyB);
    EXPECT_NE(noisyA, otherSeed);
    // Both runs use seed 8, so the noise level is the only setting that differs between them.
    EXPECT_LT(noisyA["perfect_drifts"].get<int>(), clean["perfect_drifts"].get<int>()) << noisyA << clean;
    fs::remove_all(dir);
}

// A focus loss in a recording pauses the replay at the same frame, every time: the pause window's
// interstitial request is in the log, and the run stands still from there.
TEST(RecordAndReplay, ARecordedFocusLossPausesTheReplay) {
    const fs::path dir = TestDir("focus");
    const fs::path rec = dir / "rec.txt", paused = dir / "paused.txt";
    const GameRun made = RunGame(
        "--headless --verbose --autoplay --seed 5 --scene Drift_Endless_2 --frames 900 "
        "--data-dir " +
        (dir / "d").string() + " --record " + rec.string());
    ASSERT_EQ(made.code, 0) << made.err;
    // The request must be absent here, so that finding it in the replays can be put down to the
    // inserted line alone.
    EXPECT_EQ(made.err.find("LaunchAdInterstitial"), std::string::npos) << "no pause while recording";
    auto lines = Lines(rec);
    const auto begin = std::find(lines.begin(), lines.end(), "begin");
    ASSERT_NE(begin, lines.end());
    // The first line after the header. Frames must not go back within a recording, so this works
    // only while the bot's own events come at frame 300 or later; another seed or frame number
    // here has to keep to that.
    lines.insert(begin + 1, "300 focus 0");
    Write(paused, lines);
    std::vector<GameRun> replays;
    for (int i = 0; i < 2; ++i) {
        // Each replay needs its own folder, since the second would be refused if it found the
        // progress of the first.
        replays.push_back(RunGame("--headless --verbose --replay " + paused.string() + " --data-dir " +
                                  (dir / ("r" + std::to_string(i))).string()));
        ASSERT_EQ(replays.back().code, 0) << replays.back().err;
    }
    EXPECT_NE(replays[0].err.find("LaunchAdInterstitial"), std::string::npos) << replays[0].err;
    EXPECT_EQ(replays[0].err, replays[1].err);
    EXPECT_EQ(replays[0].out, replays[1].out);
    fs::remove_all(dir);
}

// Without --data-dir the bot plays in a store of its own that goes when it ends: the player's
// progress (the XDG data folder here) is never written. With --data-dir it keeps its progress.
TEST(AutoPlay, PlaysInAStoreOfItsOwnUnlessToldWhere) {
    const fs::path dir = TestDir("botstore");
    const fs::path xdg = dir / "xdg", tmp = dir / "tmp";
    // The temporary folder must exist beforehand, both for use through TMPDIR and because is_empty
    // throws on a missing path.
    fs::create_directories(tmp);
    // Copies the value, since the pointer from getenv may not survive the setenv calls below. An
    // empty optional means the variable was not set, which is different from being set to an empty
    // text.
    const auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdgBefore = saved("XDG_DATA_HOME"), tmpBefore = saved("TMPDIR");
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    setenv("TMPDIR", tmp.c_str(), 1);
    const GameRun own = RunGame("--headless --autoplay --seed 4 --frames 900");
    const GameRun told = RunGame("--headless --autoplay --seed 4 --frames 900 --data-dir " + (dir / "d").string());
    // Restores the environment before the first ASSERT, because a failed one leaves the test at
    // once and later tests would inherit the changed variables. A variable that was not set before
    // is removed again.
    for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", xdgBefore}, std::pair{"TMPDIR", tmpBefore}})
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    ASSERT_EQ(own.code, 0) << own.err;
    ASSERT_EQ(told.code, 0) << told.err;
    EXPECT_FALSE(fs::exists(xdg / "cornerline" / "prefs.sqlite"));
    EXPECT_TRUE(fs::is_empty(tmp)) << "the bot's own store is removed";
    EXPECT_NE(StoreDump(dir / "d"), "");
    EXPECT_EQ(nlohmann::json::parse(own.out), nlohmann::json::parse(told.out)) << "the same run either way";
    fs::remove_all(dir);
}
