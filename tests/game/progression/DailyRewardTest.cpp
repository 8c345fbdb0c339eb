// The daily reward panel of the main screen: when it opens, its seven cards, the claim through
// CLAIM, what is stored at once, the coins flying to the balance, and the panel closing.
#include <gtest/gtest.h>

#include "engine/core/Calendar.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/CoinsHandler.h"
#include "game/progression/DailyReward.h"
#include "game/progression/DailyRewardHandler.h"
#include "game/progression/EvnUpgradeHandler.h"
#include "tests/game/progression/VehicleWorld.h"

namespace {

const CalendarDate kToday{2026, 3, 10};

class DailyRewardPanel : public ::testing::Test, public VehicleWorld {
protected:
    void SetUp() override {
        ReturningPlayer(1);
        Calendar::PinDate(kToday);
    }
    void TearDown() override { Calendar::Reset(); }

    // A player on day `streak` of a streak that began `streak - 1` days ago, who claimed day
    // `claimed`, with `coins` coins.
    static void Player(int streak, int claimed, int coins) {
        PlayerPrefs::SetInt("consecutiveDay", streak);
        PlayerPrefs::SetInt("receivedRewardDayNum", claimed);
        PlayerPrefs::SetInt("totalCoins", coins);
        PlayerPrefs::SetString("PreviousDateTime",
                               Calendar::FormatDateTime({Calendar::AddDays(kToday, -(streak - 1)), 9, 30, 0}));
    }
    // The main screen opened, looked at for a moment (its day check included).
    void Visit(float look = 1.2f) {
        OpenMainScreen();
        StepSeconds(look);
    }

    static DailyRewardHandler* Panel() { return FindObjectOfType<DailyRewardHandler>(); }
    static bool Open() { return Panel() && Panel()->IsOpen(); }
    static Button* Claim() { return ButtonLabelled("claim"); }
    static std::vector<DailyReward*> Cards() {
        std::vector<DailyReward*> out;
        const DailyRewardHandler* p = Panel();
        if (!p || !p->bg) return out;
        for (int i = 0; i < p->bg->childCount(); ++i)
            if (auto* c = p->bg->GetChild(i)->gameObject()->GetComponent<DailyReward>()) out.push_back(c);
        return out;
    }
    static std::string BalanceShown() {
        const CoinsHandler* coins = FindObjectOfType<CoinsHandler>();
        return coins && coins->coin ? coins->coin->text : "";
    }
    static int StoredCoins() { return PlayerPrefs::GetInt("totalCoins", 0); }
    static int Claimed() { return PlayerPrefs::GetInt("receivedRewardDayNum", 0); }
};

TEST_F(DailyRewardPanel, OpensOnTheSecondEntryWithTodaysCardAndPaysAtTheClaim) {
    Player(3, 2, 30);
    Visit();
    EXPECT_FALSE(Open()) << "not on the first entry of a launch";
    Visit();
    ASSERT_TRUE(Open());
    EXPECT_TRUE(LogContains("Reward"));

    const std::vector<DailyReward*> cards = Cards();
    ASSERT_EQ(cards.size(), 7u);
    const int values[] = {10, 30, 50, 70, 90, 110, 130};
    for (int d = 1; d <= 7; ++d) {
        const DailyReward* c = cards[static_cast<std::size_t>(d - 1)];
        SCOPED_TRACE(d);
        EXPECT_EQ(c->text_day->text, "Day\n" + std::to_string(d));
        EXPECT_EQ(c->text_reward->text, "+" + std::to_string(values[d - 1]));
        EXPECT_EQ(c->claim->gameObject()->activeSelf(), d == 3) << "only today's card can be claimed";
        EXPECT_EQ(c->done->gameObject()->activeSelf(), d < 3) << "the days before are ticked";
        EXPECT_FLOAT_EQ(c->group->alpha, d > 3 ? 0.6f : 1.f) << "later days are dull";
    }
    EXPECT_EQ(cards[2]->DoneText()->text, "Today");
    EXPECT_EQ(cards[3]->DoneText()->text, "Tomorrow");

    Tap(Claim());
    EXPECT_EQ(StoredCoins(), 80) << "the coins are stored with the claim";
    EXPECT_EQ(Claimed(), 3);
    EXPECT_EQ(BalanceShown(), "30") << "shown when the flying text lands";
    EXPECT_TRUE(cards[2]->done->gameObject()->activeSelf());
    EXPECT_FALSE(cards[2]->claim->gameObject()->activeSelf());
    EXPECT_TRUE(cards[3]->done->gameObject()->activeSelf());
    EXPECT_FALSE(cards[3]->done->enabled()) << "tomorrow shows its word, not a tick";
    StepSeconds(1.05f);
    EXPECT_EQ(BalanceShown(), "80");
    EXPECT_TRUE(LogContains("Reward arrived: 50 coins, balance 80"));
    StepSeconds(1.1f);
    EXPECT_FALSE(Open()) << "closed two seconds after the claim";
    EXPECT_EQ(LaunchNotification::countMainScreenEntry, 0) << "the entries count again from the close";
    EXPECT_EQ(StoredCoins(), 80) << "paid once";
}

// Whatever happens to the flying text, the claim's coins are the player's.
TEST_F(DailyRewardPanel, AClaimOnTheFrameTheScreenIsLeftStillPays) {
    Player(3, 2, 30);
    Visit();
    Visit();
    ASSERT_TRUE(Open());
    Button* claim = Claim();
    ASSERT_NE(claim, nullptr);
    Canvas::ForceUpdateCanvases();
    const RectF r = RectTransform::Of(claim->gameObject())->screenRect();
    PressPixels({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    Step();
    Release();
    SceneManager::LoadScene(ConstantVariables::EndlessScene_Name);
    Step();  // the click and the scene change in one frame
    EXPECT_EQ(SceneManager::GetActiveScene().name, ConstantVariables::EndlessScene_Name);
    EXPECT_EQ(StoredCoins(), 80);
    EXPECT_EQ(Claimed(), 3);
    EXPECT_EQ(DailyRewardHandler::coinsInFlight, 0);
    Visit();
    EXPECT_EQ(BalanceShown(), "80");
    EXPECT_FALSE(Open());
}

TEST_F(DailyRewardPanel, TheSameDayAgainOffersNothing) {
    Player(3, 2, 30);
    Visit();
    Visit();
    Tap(Claim());
    StepSeconds(2.5f);
    for (int entry = 0; entry < 3; ++entry) {
        Visit();
        EXPECT_FALSE(Open()) << entry;
    }
    EXPECT_TRUE(LogContains("alereadyRewarded 3d 3"));
    EXPECT_EQ(StoredCoins(), 80);
}

// The next day the streak has grown: day 4 pays 70 from its second entry on.
TEST_F(DailyRewardPanel, TheNextDayPaysTheNextCard) {
    Player(3, 2, 0);
    Visit();
    Visit();
    Tap(Claim());
    StepSeconds(2.5f);
    Calendar::PinDate(Calendar::AddDays(kToday, 1));
    Visit();  // the day check grows the streak a second after this load
    EXPECT_EQ(PlayerPrefs::GetInt("consecutiveDay"), 4);
    Visit();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Panel()->StreakDay(), 4);
    Tap(Claim());
    EXPECT_EQ(StoredCoins(), 50 + 70);
    EXPECT_EQ(Claimed(), 4);
}

TEST_F(DailyRewardPanel, AStreakBeyondSevenDaysBuildsNoCardsAndNeverOpens) {
    Player(8, 7, 0);
    Visit();
    Visit();
    EXPECT_TRUE(Cards().empty());
    EXPECT_FALSE(Open());
    EXPECT_TRUE(LogContains("alereadyRewarded 7d 8"));
    EXPECT_EQ(Claim(), nullptr);
}

// The cards and the claim use the streak the panel was built with, even when the visit's day
// check changes it before the press: a day is never paid twice.
TEST_F(DailyRewardPanel, AStreakThatGrowsUnderAnOpenPanelPaysTheCardShown) {
    Player(2, 1, 0);
    PlayerPrefs::SetInt("PlayerStats_5", 3);  // the days goal's vehicle is won already: no card
    Visit();
    Calendar::PinDate(Calendar::AddDays(kToday, 1));
    OpenMainScreen();  // the second entry, on the next day
    ASSERT_TRUE(Open());
    StepSeconds(1.2f);  // the day check: day 3
    EXPECT_EQ(PlayerPrefs::GetInt("consecutiveDay"), 3);
    Tap(Claim());
    EXPECT_EQ(StoredCoins(), 30) << "day 2's card";
    EXPECT_EQ(Claimed(), 2);
    StepSeconds(2.5f);
    Visit();
    Visit();
    ASSERT_TRUE(Open()) << "day 3 is still to be paid";
    Tap(Claim());
    EXPECT_EQ(StoredCoins(), 30 + 50);
    EXPECT_EQ(Claimed(), 3);
}

}  // namespace
