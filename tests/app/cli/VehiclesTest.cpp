// The day counter and the vehicles in the real program: --date, a recording's day, and a bot that
// earns vehicles and closes their cards.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/cli/RunGame.h"

namespace fs = std::filesystem;

namespace {
// A stored value of the progress store of `dir` as text, or "<none>".
std::string Stored(const fs::path& dir, const std::string& key) {
    sqlite3* db = nullptr;
    std::string out = "<none>";
    const std::string sql = "SELECT COALESCE(svalue, ivalue) FROM prefs WHERE key = ?";
    if (sqlite3_open_v2((dir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                out = t ? reinterpret_cast<const char*>(t) : "NULL";
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A look at the main screen on `day`: long enough for the day check a second after it opens.
GameRun VisitOn(const fs::path& dir, const std::string& day) {
    return RunGame("--headless --scene MainScreen --frames 90 --date " + day + " --data-dir " + dir.string());
}
}  // namespace

TEST(DayCounter, TheDateOptionCountsConsecutiveDays) {
    const fs::path dir = TestDir("days") / "player";
    struct Visit {
        const char* day;
        const char* streak;
    };
    for (const Visit& v : {Visit{"2025-01-31", "<none>"}, Visit{"2025-02-01", "2"}, Visit{"2025-02-03", "1"},
                           Visit{"2025-02-04", "2"}}) {
        const GameRun r = VisitOn(dir, v.day);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Stored(dir, "consecutiveDay"), v.streak) << v.day;
    }
    EXPECT_EQ(Stored(dir, "PreviousDateTime"), "2025-02-03 12:00:00");

    for (const char* bad : {"2025-02-29", "2025-1-31", "tomorrow"}) {
        const GameRun r = RunGame(std::string("--headless --frames 2 --date ") + bad);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("--date wants a real day as YYYY-MM-DD"), std::string::npos) << r.err;
    }
}

TEST(DayCounter, ARecordingKeepsItsDayAndItsReplayCountsOnIt) {
    const fs::path root = TestDir("recorded-day");
    const fs::path player = root / "player", rec = root / "run.txt";
    ASSERT_EQ(VisitOn(player, "2025-03-09").code, 0);
    // Recorded the next day: the streak grows to 2 in the recording's run.
    const GameRun made = RunGame("--headless --scene MainScreen --frames 90 --date 2025-03-10 --data-dir " +
                                 player.string() + " --record " + rec.string());
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(Stored(player, "consecutiveDay"), "2");
    std::ifstream in(rec);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\ndate 2025-03-10\n"), std::string::npos) << text.substr(0, 400);
    // Replayed today, whatever today is: it counts on the recorded day.
    const GameRun replay = RunGame("--headless --replay " + rec.string() + " --data-dir " + (root / "r").string());
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_TRUE(nlohmann::json::parse(replay.out)["replay_matched"].get<bool>());
    EXPECT_EQ(Stored(root / "r", "consecutiveDay"), "2");
    EXPECT_EQ(Stored(root / "r", "PreviousDateTime"), "2025-03-09 12:00:00");
    EXPECT_EQ(RunGame("--headless --replay " + rec.string() + " --date 2025-03-11").code, 2)
        << "the recording sets the day";
}

// The noiseless bot on seed 7, from the main screen, drives one long run (7200 frames, two minutes
// of game time): its counters reach two goals (25 perfect drifts, 5 perfect drifts at x10), each
// announced during the run. At the next start the main screen shows their cards one after another;
// the bot closes each after a look and plays on.
TEST(BotVehicles, ALongBotRunEarnsVehiclesAndClosesTheirCards) {
    const fs::path dir = TestDir("bot-vehicles") / "player";
    const GameRun run =
        RunGame("--headless --scene MainScreen --autoplay=0 --seed 7 --frames 7200 --data-dir " + dir.string());
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* key : {"PlayerStats_2", "PlayerStats_7"}) EXPECT_EQ(Stored(dir, key), "1") << key << " earned";
    EXPECT_EQ(Stored(dir, "PlayerStats_3"), "<none>") << "the cones goal: the clean bot hits none";
    EXPECT_EQ(Stored(dir, "PlayerStats_4"), "<none>") << "10 perfect drifts at x5: only 4 in this run";

    const GameRun next =
        RunGame("--headless --scene MainScreen --verbose --autoplay=0 --seed 7 --frames 1800 --data-dir " + dir.string());
    ASSERT_EQ(next.code, 0) << next.err;
    for (const char* key : {"PlayerStats_2", "PlayerStats_7"})
        EXPECT_EQ(Stored(dir, key), "2") << key << ": its card was shown";
    const auto summary = nlohmann::json::parse(next.out);
    EXPECT_EQ(summary["scene"], "Drift_Endless_2") << "past the cards into a run";
    EXPECT_GT(summary["corners"].get<int>(), 3) << next.out;
}
