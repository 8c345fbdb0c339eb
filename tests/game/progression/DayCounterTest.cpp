// The consecutive-day counter of the main screen, its message, the day goal, and the goal texts.
#include <gtest/gtest.h>

#include "engine/core/Calendar.h"
#include "engine/render/Camera.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/progression/TimeManager.h"
#include "game/progression/UnlockDiscription.h"
#include "tests/game/progression/VehicleWorld.h"

namespace {

class DayCounter : public ::testing::Test, public VehicleWorld {
protected:
    void SetUp() override { ReturningPlayer(1); }

    // The player opens the game's main screen on `day` and looks at it for a moment.
    void VisitOn(const char* day, float look = 1.1f) {
        CalendarDate d;
        ASSERT_TRUE(Calendar::ParseDate(day, d)) << day;
        Calendar::PinDate(d);
        OpenMainScreen();
        StepSeconds(look);
    }
    static int Streak() { return PlayerPrefs::GetInt("consecutiveDay", 1); }
    static std::string Start() { return PlayerPrefs::GetString("PreviousDateTime", ""); }
};

TEST_F(DayCounter, ConsecutiveVisitsGrowTheStreakAndASkippedDayRestartsIt) {
    struct Visit {
        const char* day;
        int streak;
        const char* start;
    };
    const Visit visits[] = {
        {"2025-01-31", 1, "2025-01-31 12:00:00"},  // the first visit starts the streak
        {"2025-02-01", 2, "2025-01-31 12:00:00"},  // across a month's end
        {"2025-02-01", 2, "2025-01-31 12:00:00"},  // the same day again: no change
        {"2025-02-03", 1, "2025-02-03 12:00:00"},  // the 2nd was skipped
        {"2025-02-04", 2, "2025-02-03 12:00:00"},
        {"2025-02-02", 1, "2025-02-02 12:00:00"},  // a clock set back before the start: a new streak
        {"2025-02-03", 2, "2025-02-02 12:00:00"},  // which goes on from there
        {"2024-02-28", 1, "2024-02-28 12:00:00"},
    };
    for (const Visit& v : visits) {
        VisitOn(v.day);
        EXPECT_EQ(Streak(), v.streak) << v.day;
        EXPECT_EQ(Start(), v.start) << v.day;
    }
    EXPECT_TRUE(LogContains("is before the streak's start"));
}

TEST_F(DayCounter, ALeapDayIsADayOfTheStreak) {
    for (const char* day : {"2024-02-28", "2024-02-29", "2024-03-01"}) VisitOn(day);
    EXPECT_EQ(Streak(), 3);
    EXPECT_EQ(PlayerPresfManager::consecutiveDay, 3);
}

TEST_F(DayCounter, AnUnreadableStartDateStartsTheStreakAgainToday) {
    PlayerPrefs::SetString("PreviousDateTime", "12/23/2026 9:00:00 AM");
    PlayerPrefs::SetInt("consecutiveDay", 4);
    VisitOn("2026-12-25");
    EXPECT_EQ(Streak(), 1);
    EXPECT_EQ(Start(), "2026-12-25 12:00:00");
    EXPECT_TRUE(LogContains("is not a date; the streak starts again today"));
}

TEST_F(DayCounter, TheThirdDayUnlocksTheBikeWithItsMessageAndCard) {
    // Each visit long enough for its day message to come and go.
    VisitOn("2025-03-30", 6.f);
    VisitOn("2025-03-31", 6.f);
    EXPECT_EQ(Stats(5), -1);
    VisitOn("2025-04-01", 1.5f);
    EXPECT_EQ(Streak(), 3);
    EXPECT_EQ(PanelText(), "3rd Consecutive Day...");
    EXPECT_EQ(Notices()->notificationDayText->text, "3");
    EXPECT_TRUE(CardShown());
    EXPECT_EQ(CardName(), "Night Rider");
    EXPECT_EQ(Stats(5), 2) << "its card is on screen";
}

TEST_F(DayCounter, TheDayMessageWaitsWhileAnUnlockPanelShows) {
    NotificationHandler* tracker = nullptr;
    VisitOn("2025-05-01");
    tracker = NotificationHandler::instance.get();
    ASSERT_NE(tracker, nullptr);
    tracker->isNotificationInProgress = 1;  // an unlock panel is up
    Notices()->notificationDisText->text = "Hit 30 Cones ";
    TimeManager::OnconsecutiveDay.Invoke(2);
    EXPECT_EQ(PanelText(), "Hit 30 Cones ") << "not replaced";
    EXPECT_EQ(Notices()->notificationDayText->text, "2") << "the day number is still set";
}

// The panel's camera is the scene's only one on the main screen and in a run: when the message
// had slid away it was switched off with the panel, and the world went black behind the menus.
TEST_F(DayCounter, TheWorldStaysDrawnAfterTheDayMessage) {
    const auto cameraOn = [] {
        for (Camera* c : Camera::All())
            if (c->gameObject()->tag == "MainCamera") return c->gameObject()->activeInHierarchy() && c->enabled();
        return false;
    };
    PlayerPrefs::SetInt("receivedRewardDayNum", 1);
    VisitOn("2025-06-01", 1.5f);
    EXPECT_TRUE(PanelShown() && PanelText() == "1st Consecutive Day...") << PanelText();
    StepSeconds(6.f);
    EXPECT_FALSE(PanelShown()) << "the message came and went";
    EXPECT_TRUE(cameraOn()) << "the main screen";

    TapPlay();
    Step(3);
    ASSERT_NE(Car(), nullptr);
    Notices()->ShowDialogue("A message in the run");
    Drive(6.f);
    ASSERT_NE(Car(), nullptr);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(cameraOn()) << "the run";
}

TEST(DayMessage, EnglishOrdinals) {
    struct Case {
        int day;
        const char* text;
    };
    const Case cases[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {11, "11th"},
                          {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"},
                          {101, "101st"}, {111, "111th"}, {112, "112th"}, {113, "113th"}, {1002, "1002nd"}};
    for (const Case& c : cases)
        EXPECT_EQ(LaunchNotification::DayMessage(c.day), std::string(c.text) + " Consecutive Day...") << c.day;
    EXPECT_EQ(LaunchNotification::OrdinalSuffix(0), "");
    EXPECT_EQ(LaunchNotification::OrdinalSuffix(-4), "");
}

TEST(GoalTexts, EveryNumberStandsApartFromItsWords) {
    struct Case {
        bool locked;
        PlayerData::UnlockType type;
        int x;
        const char* text;
    };
    const Case cases[] = {
        {false, PlayerData::Perfect_Drifts_X_Times, 10, "10 Perfect Drifts "},
        {true, PlayerData::Perfect_Drifts_X_Times, 10, "10 Perfect Drifts \n\nTo Unlock"},
        {false, PlayerData::Press_Key_X_Times, 5, "Press Key 5 Times"},
        {true, PlayerData::Press_Key_X_Times, 5, "Press Key 5 Times\n\nTo Unlock"},
        {true, PlayerData::Reach_X10_Speed_X_Times, 5, "Reach X10 Speed 5 Times\n\nTo Unlock"},
        {false, PlayerData::Hit_Cones_X_Times, 50, "Hit 50 Cones "},
        {true, PlayerData::Hit_Cones_X_Times, 50, "Hit 50 Cones \n\nTo Unlock"},
        {false, PlayerData::Break_Crates_X_Times, 20, "Collect 20 Power Cubes"},
        {false, PlayerData::Smash_Barricade_X_Times, 30, "Smash 30 Barricade"},
        {true, PlayerData::Unlock_with_X_consecutive_days, 3, "Play 3 consecutive days\n\nTo Unlock"},
        {false, PlayerData::Hit_Container_X_Times, 2, "Hit 2 Container "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnlockDiscription::GetUnlockDis(c.locked, c.type, c.x), c.text) << c.type;
        EXPECT_EQ(UnlockDiscription::targetStr, c.text) << "kept";
    }
    // A type the game does not know gives back the last text.
    EXPECT_EQ(UnlockDiscription::GetUnlockDis(false, static_cast<PlayerData::UnlockType>(13), 9), cases[10].text);
}

}  // namespace
