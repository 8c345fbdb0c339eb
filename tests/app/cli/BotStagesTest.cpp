// The noiseless bot on the real program from a fresh store (the help lessons first), through the
// stages where the road's pieces act: falling containers (stage 8), sinking lanes (6), power cubes
// (2 on).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/cli/RunGame.h"

namespace {
// One seed per test: five runs in one test outlast a sanitizer build's time limit.
class BotStages : public ::testing::TestWithParam<int> {};
}  // namespace

TEST_P(BotStages, TheNoiselessBotPassesEightStages) {
    const int seed = GetParam();
    const std::filesystem::path dir = TestDir("stages" + std::to_string(seed));
    const GameRun r = RunGame("--headless --autoplay --seed " + std::to_string(seed) + " --frames 9600 --data-dir " +
                              dir.string());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_GE(j["stage"].get<int>(), 9) << r.out;
    EXPECT_FALSE(j["crashed"].get<bool>()) << r.out;
    EXPECT_EQ(j["lives_lost"].get<int>(), 0) << r.out;
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EverySeed, BotStages, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int>& i) { return "Seed" + std::to_string(i.param); });
