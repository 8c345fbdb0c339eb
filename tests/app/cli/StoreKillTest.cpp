// kill -9 at random moments of real play: the bot drives, each run goes on from the progress the
// last one left, and after each kill the store must open without a warning and hold everything the
// killed run had completed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/app/cli/RunGame.h"

namespace fs = std::filesystem;

namespace {

constexpr int kShards = 4;
constexpr int kKillsPerShard = 50;  // 200 kills in all
// A slow build (the sanitizers) starts slowly: within this budget it gets fewer kills.
constexpr auto kBudget = std::chrono::seconds(80);
// Seconds from start to the first level of the release build, on an idle machine.
constexpr double kReleaseStart = 0.08;

// Values that only grow while the bot plays.
const std::vector<std::string> kGrowing = {"stage_Index",       "EndlessHighestScore",    "totalCoins",
                                           "Hit_Cones_X_Times", "Perfect_Drifts_X_Times", "Hit_Gates_X_Times"};

// The last number a log line of this form gave, or -1.
long long LastLogged(const std::string& log, const std::regex& line) {
    long long value = -1;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        value = std::stoll((*it)[1]);
    return value;
}

class StoreKillDuringPlay : public ::testing::TestWithParam<int> {};

TEST_P(StoreKillDuringPlay, EveryCompletedChangeSurvives) {
    const int shard = GetParam();
    const fs::path dir = TestDir("kill" + std::to_string(shard));
    const fs::path data = dir / "data";
    // The stage is stored before the level that shows it starts, and the best score before the
    // game-over line that names it: once the line is in the log, the change has returned.
    const std::regex levelStart(R"(LevelStart = Level(\d+))"), gameOver(R"(game complete Score=(\d+))");
    std::mt19937 rng(static_cast<unsigned>(shard) + 1);
    std::map<std::string, long long> before;
    int kills = 0, reopenWarnings = 0, dropped = 0;
    Debug::SetQuiet(true);
    const auto start = std::chrono::steady_clock::now();
    double slower = 0.0;  // how much longer than the release build this build takes to start
    for (int k = 0; k < kKillsPerShard && std::chrono::steady_clock::now() - start < kBudget; ++k) {
        PlayerPrefs::ResetForTests();
        const fs::path err = dir / "game.err";
        const pid_t pid =
            SpawnGame({"--headless", "--verbose", "--autoplay=40", "--seed", std::to_string(shard * 1000 + k),
                       "--frames", "100000000", "--data-dir", data.string()},
                      err);
        ASSERT_GT(pid, 0);
        // One kill in five lands anywhere in the start (the store opening, the first scene); the
        // others at a random moment of play, once the first level has started. A build that starts
        // slowly (the sanitizers) plays slowly too, so it gets longer to play.
        const auto spawned = std::chrono::steady_clock::now();
        if (rng() % 5 != 0) {
            for (int i = 0; i < 3000 && ReadText(err).find("LevelStart") == std::string::npos; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (slower == 0.0)
                slower = std::clamp(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - spawned).count() / kReleaseStart,
                    1.0, 20.0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(rng() % 700 * std::max(slower, 1.0))));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended on its own: " << ReadText(err);
        ++kills;
        if (!fs::exists(data / "prefs.sqlite")) continue;  // killed before it opened its store

        const std::string log = ReadText(err);
        Debug::Clear();
        EXPECT_TRUE(PlayerPrefs::Open(data)) << k;
        for (const auto& line : Debug::Lines())
            if (line.level != Debug::Level::Info) {
                ++reopenWarnings;
                ADD_FAILURE() << "kill " << k << ": " << line.text;
            }
        std::map<std::string, long long> now;
        for (const auto& key : kGrowing) {
            now[key] = PlayerPrefs::GetInt(key, key == "stage_Index" ? 1 : 0);
            if (now[key] < before[key]) {
                ++dropped;
                ADD_FAILURE() << "kill " << k << ": " << key << " dropped from " << before[key] << " to " << now[key];
            }
        }
        const long long stage = LastLogged(log, levelStart), best = LastLogged(log, gameOver);
        if (now["stage_Index"] < stage) {
            ++dropped;
            ADD_FAILURE() << "kill " << k << ": the run had reached stage " << stage << ", the store holds "
                          << now["stage_Index"];
        }
        if (now["EndlessHighestScore"] < best) {
            ++dropped;
            ADD_FAILURE() << "kill " << k << ": the run had a best of " << best << ", the store holds "
                          << now["EndlessHighestScore"];
        }
        before = now;
    }
    PlayerPrefs::ResetForTests();
    std::printf(
        "kill -9 during bot play (shard %d): %d kills, %d reopen warnings, %d values that dropped; "
        "stage %lld, best %lld, coins %lld\n",
        shard, kills, reopenWarnings, dropped, before["stage_Index"], before["EndlessHighestScore"],
        before["totalCoins"]);
    EXPECT_EQ(reopenWarnings, 0);
    EXPECT_EQ(dropped, 0);
    EXPECT_GE(kills, 10);
    EXPECT_GT(before["stage_Index"] + before["totalCoins"], 1) << "the bot played";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Shards, StoreKillDuringPlay, ::testing::Range(0, kShards));

}  // namespace
