// The daily reward in the real program: three visits on consecutive days given by --date, where
// the bot claims each day's reward through the panel's CLAIM button as a player would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/cli/RunGame.h"

namespace fs = std::filesystem;

namespace {
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}
}  // namespace

// Over a month's end: each day's launch plays runs with a clumsy bot, so it is back on the main
// screen often; from the second entry of the day the panel offers the day's card and the bot
// presses CLAIM. Day 3 also wins the days goal's vehicle: its card comes first. The balance is
// the three rewards (10, 30, 50) and the coins the runs' perfect streaks paid, nothing more.
TEST(DailyReward, ThreeDaysOfClaimsThroughThePanelPayTheirCoins) {
    const fs::path dir = TestDir("daily-reward") / "player";
    const char* days[] = {"2025-02-27", "2025-02-28", "2025-03-01"};
    const int rewards[] = {10, 30, 50};
    long long expected = 0;
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(days[d]);
        const GameRun r = RunGame(std::string("--headless --verbose --scene MainScreen --autoplay=1000 --seed 1 ") +
                                  "--frames 4000 --date " + days[d] + " --data-dir " + dir.string());
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string claim = "Daily reward of day " + std::to_string(d + 1) + ": " + std::to_string(rewards[d]);
        EXPECT_EQ(Count(r.err, claim), 1u) << "claimed once, through CLAIM";
        EXPECT_EQ(StoredInt(dir, "receivedRewardDayNum"), d + 1);
        EXPECT_EQ(StoredInt(dir, "consecutiveDay", 1), d + 1);
        expected += rewards[d] + static_cast<long long>(Count(r.err, "A coin for a perfect streak"));
        EXPECT_EQ(StoredInt(dir, "totalCoins", 0), expected);
    }
    EXPECT_GE(expected, 90);
}
