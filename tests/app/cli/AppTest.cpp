#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "tests/app/cli/RunGame.h"

namespace {
std::optional<int> Parse(std::vector<std::string> args, AppOptions& out) {
    args.insert(args.begin(), "cornerline");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), out);
}

}  // namespace

TEST(CommandLine, GoodOptionsAreRead) {
    AppOptions o;
    EXPECT_FALSE(
        Parse({"--size", "720x1280", "--seed", "42", "--frames", "10", "--headless", "--data-dir", "/tmp/x"}, o));
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 10);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_FALSE(o.autoplay);

    AppOptions bot;
    EXPECT_FALSE(Parse({"--autoplay", "--record", "run.txt"}, bot));
    EXPECT_TRUE(bot.autoplay);
    EXPECT_EQ(bot.record, "run.txt");
    // A bare --autoplay misses now and then, in a window and headless (its runs end and it plays
    // again); a number given is taken as it is, 0 (the noiseless bot) included.
    struct Noise {
        std::vector<std::string> args;
        float ms;
    };
    for (const Noise& n :
         {Noise{{"--autoplay"}, kAutoplayNoiseMs}, Noise{{"--autoplay", "--headless"}, 0.f},
          Noise{{"--headless", "--autoplay"}, 0.f}, Noise{{"--autoplay=0"}, 0.f},
          Noise{{"--autoplay=42.5"}, 42.5f}, Noise{{"--autoplay=42.5", "--headless"}, 42.5f}}) {
        AppOptions parsed;
        EXPECT_FALSE(Parse(n.args, parsed));
        EXPECT_TRUE(parsed.autoplay);
        EXPECT_EQ(parsed.autoplayNoiseMs, n.ms) << n.args[0] << " " << n.args.size();
    }
    EXPECT_GT(kAutoplayNoiseMs, 0.f);
    AppOptions decimal;
    EXPECT_FALSE(Parse({"--frames", "010", "--seed", "18446744073709551615"}, decimal));
    EXPECT_EQ(decimal.frames, 10) << "a leading zero is not octal";
    EXPECT_EQ(decimal.seed, 18446744073709551615u);
}

TEST(CommandLine, WrongArgumentsExitWithTwo) {
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "big"},
        {"--size", "10x10"},
        {"--frames", "0"},
        {"--frames", "many"},
        {"--no-such-option"},
        {"--seed"},
        {"--headless", "--screenshot", "a.png"},
        {"stray"},
        {"--autoplay=fast"},
        {"--autoplay=-5"},
        {"--replay", "r.txt", "--seed", "3"},
        {"--replay", "r.txt", "--autoplay"},
        {"--replay", "r.txt", "--record", "s.txt"},
        {"--replay", "r.txt", "--scene", "Showcase"},
        {"--replay", "r.txt", "--size", "720x1280"},
        // Numbers are plain decimals: no wrapping of a sign or an overflow, no base prefix.
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--seed", "99999999999999999999"},
        {"--seed", "+5"},
        {"--seed", " 5"},
        {"--frames", "0x10"},
        {"--frames", "100000001"},
        {"--frames", "-3"},
        // An empty value is a mistake, never the default.
        {"--seed", ""},
        {"--frames", ""},
        {"--record", ""},
        {"--replay", ""},
        {"--data-dir", ""},
        {"--screenshot", ""},
        {"--scene", ""},
        {"--size", ""},
    };
    for (const auto& args : bad) {
        AppOptions o;
        const auto rc = Parse(args, o);
        ASSERT_TRUE(rc.has_value()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_EQ(*rc, 2) << args[0];
    }
    AppOptions o;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Parse({"--help"}, o), std::optional<int>(0));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--screenshot"), std::string::npos);
}

TEST(HeadlessRun, PrintsOneLineOfJson) {
    const auto dir = std::filesystem::temp_directory_path() / ("cornerline-app-" + std::to_string(::getpid()));
    const GameRun r = RunGame("--headless --scene Drift_Endless_2 --frames 30 --seed 3 --data-dir " + dir.string());
    ASSERT_EQ(r.code, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frames"], 30);
    EXPECT_FALSE(j["scene"].get<std::string>().empty());
    EXPECT_GT(j["draws"].get<int>(), 0);
    for (const char* key : {"score", "best", "stage", "theme", "perfect_drifts", "corners", "lives_lost", "crashed"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite"));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(RunGame("--size nope").code, 2);
}

// A scene the game does not have stops the program before anything starts, naming those it has.
TEST(CommandLine, AnUnknownSceneListsTheScenesAndExitsWithTwo) {
    for (const char* args : {"--headless --scene Nowhere", "--scene Drift_Endless_3 --frames 1"}) {
        const GameRun r = RunGame(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("is not a scene of the game"), std::string::npos) << r.err;
        for (const char* scene : {"Loading", "MainScreen", "Levels", "PlayerSelection", "Drift_Endless_2",
                                  "Gameplay_Essentials", "Help_1", "Help_2"})
            EXPECT_NE(r.err.find(scene), std::string::npos) << scene << " in " << r.err;
    }
}

// From a fresh store the bot is a new player: the entry scene sends it through both lessons, then
// it plays endless runs from the main screen, pressing Play Again after each game over (with a
// person's timing: the noiseless bot never ends a run).
TEST(HeadlessRun, AFreshBotPassesTheHelpThenPlaysRunsFromTheMainScreen) {
    const auto dir = TestDir("freshbot");
    const GameRun r = RunGame("--headless --autoplay=60 --seed 4 --frames 9000 --data-dir " + (dir / "d").string());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const std::vector<std::string> order = {"Loading", "Help_1",     "Gameplay_Essentials",
                                            "Help_2",  "MainScreen", "Drift_Endless_2"};
    EXPECT_EQ(j["scenes_visited"].get<std::vector<std::string>>(), order) << r.out;
    EXPECT_EQ(j["scene_loads"]["Help_1"], 1) << "the lessons were passed, not retried: " << r.out;
    EXPECT_GE(j["endless_runs"].get<int>(), 2) << r.out;
    EXPECT_GE(j["crashes"].get<int>(), 1) << r.out;
    EXPECT_GE(j["scene_loads"]["MainScreen"].get<int>(), j["endless_runs"].get<int>()) << r.out;
    EXPECT_GT(j["best"].get<int>(), 0) << "the game over stored the best: " << r.out;
    std::filesystem::remove_all(dir);
}
