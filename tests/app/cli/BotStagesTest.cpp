// The noiseless bot on the real program from a fresh store (the help lessons first), through the
// stages where the road's pieces act: falling containers (stage 8), sinking lanes (6), power cubes
// (2 on).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/cli/RunGame.h"

TEST(AutoPlay, TheNoiselessBotPassesEightStagesForEverySeed) {
    const std::filesystem::path dir = TestDir("stages");
    for (int seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        const GameRun r = RunGame("--headless --autoplay --seed " + std::to_string(seed) +
                                  " --frames 9600 --data-dir " + (dir / std::to_string(seed)).string());
        ASSERT_EQ(r.code, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_GE(j["stage"].get<int>(), 9) << r.out;
        EXPECT_FALSE(j["crashed"].get<bool>()) << r.out;
        EXPECT_EQ(j["lives_lost"].get<int>(), 0) << r.out;
    }
    std::filesystem::remove_all(dir);
}
