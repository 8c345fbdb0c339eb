// The fairness proof: the noiseless bot, playing as a person does through the game's own input,
// wins every one of the 30 levels from a fresh store. scripts/missions runs the same over seeds
// and noise levels and prints the table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/cli/RunGame.h"

namespace {
class NoiselessBot : public ::testing::TestWithParam<int> {};
}  // namespace

TEST_P(NoiselessBot, WinsTheLevel) {
    const int level = GetParam();
    const GameRun r =
        RunGame("--headless --autoplay --seed 1 --frames 1500 --scene Drift_Mission_" + std::to_string(level));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_TRUE(j.contains("mission")) << r.out;
    const auto& m = j["mission"];
    EXPECT_EQ(m["level"].get<int>(), level);
    EXPECT_EQ(m["result"].get<std::string>(), "won") << r.out;
    EXPECT_GE(m["hits"].get<int>(), m["goal"].get<int>());
    EXPECT_GT(m["frame"].get<int>(), 0);
    EXPECT_EQ(j["lives_lost"].get<int>() < 3, true) << r.out;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, NoiselessBot, ::testing::Range(1, 31),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });
