// The endless run's stages on the shipped scene, driven as a player drives: which corner styles a
// stage lays, what scores (every centred landing, at any speed; nothing after the seventh corner),
// what the next stage carries, and a damaged stored stage.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/ui/Text.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "tests/game/scenario/RunPlayer.h"

namespace {

std::string ShownScore() {
    const GamePlayScreenButtons* d = ShippedRun::Display();
    return d && d->ScoreText ? d->ScoreText->text : std::string();
}

// The corner style of a laid corner piece, from its name ("Corner_Style17"); -1 if none.
int StyleOf(const GameObject& corner) {
    const std::string& n = corner.name;
    const std::size_t at = n.find("Corner_Style");
    return at == std::string::npos ? -1 : std::stoi(n.substr(at + 12, 2));
}

// Drives the good line with the bot's timing through stage ends (NEXT STAGE tapped) and reports
// what it sees each frame and at each stage end.
struct StageDriver {
    explicit StageDriver(ShippedRun& world) : w(world) {}
    ShippedRun& w;
    ScriptedFinger finger;
    int turns = 0;
    int stagesGoneOn = 0;

    template <class EachFrame, class AtStageEnd>
    void Drive(int corners, EachFrame&& eachFrame, AtStageEnd&& atStageEnd, int stages = 100) {
        for (int frame = 0; frame < 60000 && turns < corners && stagesGoneOn < stages; ++frame) {
            CarController* car = ShippedRun::Car();
            if (ShippedRun::UpgradeScreenShown() && !finger.Holding()) {
                w.StepSeconds(0.5f);  // a look at the screen
                atStageEnd();
                w.Tap(ShippedRun::Display()->GameUpgradeScreen.get(), "NEXT STAGE");
                ++stagesGoneOn;
                continue;
            }
            const Vector3 before = car ? car->currDirection : Vector3(0.f);
            const bool released = finger.Feed();
            w.Step();
            if (car && ShippedRun::Car() == car) {
                ASSERT_FALSE(car->Wrecked()) << "the good line wrecked after " << turns << " corners";
                if (released && car->currDirection != before) ++turns;
            }
            eachFrame();
        }
    }
};

const std::map<int, std::set<int>>& StylesByStage() {
    static const std::map<int, std::set<int>> table = {
        {1, {0, 1, 2, 3}},     {2, {4, 5, 6, 7}},     {3, {8, 9, 10, 11, 12}}, {4, {13, 14, 15, 16}},
        {5, {17, 18, 19, 20}}, {6, {21, 22, 23, 24}}, {7, {25, 26, 27, 28}},   {8, {29, 30, 31, 32}},
        {9, {33, 34, 35, 36}}, {10, {37, 38, 39}},    {11, {40, 41, 42, 43}},  {12, {44, 45, 46, 47}}};
    return table;
}

}  // namespace

// Each stage lays the corner styles the content brief gives it, from its first corner to the last
// one laid before the stage ends; above stage 12 every style but the first-run one may come.
TEST(StageRun, EachStageLaysItsOwnCornerStyles) {
    for (int stage : {2, 5, 6, 9, 12, 13}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ShippedRun w;
        ShippedRun::ReturningPlayer(stage);
        Random::InitState(500 + stage);
        w.StartEndless();
        std::set<int> laid;
        std::set<const GameObject*> seen;
        auto look = [&] {
            if (CarController::levelCompleted_Flag || !ShippedRun::Track()) return;
            for (const Row& row : ShippedRun::Track()->rows)
                if (row.cornerPart && seen.insert(row.cornerPart.get()).second) laid.insert(StyleOf(*row.cornerPart));
        };
        look();
        StageDriver d(w);
        d.Drive(
            7, look, [] {}, 1);
        EXPECT_EQ(d.turns, 7);
        EXPECT_GE(seen.size(), 10u) << "the stage's corners and those laid ahead of them";
        const auto it = StylesByStage().find(stage);
        for (int style : laid) {
            if (it != StylesByStage().end())
                EXPECT_EQ(it->second.count(style), 1u) << "style " << style;
            else
                EXPECT_TRUE(style >= 1 && style <= 47) << "style " << style;
        }
        if (it == StylesByStage().end()) {
            EXPECT_GE(laid.size(), 4u) << "drawn from all the styles";
        }
    }
}

// A centred landing is a perfect drift at every speed: from the first theme up through the fast
// ones, where two short rows bring the next corner's lane well within 0.8 s of the last.
TEST(StageRun, EveryCentredLandingScoresAtAnySpeed) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(2);
    Random::InitState(2);
    w.StartEndless();
    PerfectDriftTally tally;
    float lastLane = -100.f;
    float closest = 100.f;
    int fastCorners = 0;
    std::size_t seen = 0;
    Ref<CarController> car;
    StageDriver d(w);
    d.Drive(
        45,
        [&] {
            if (ShippedRun::Car() != car.get()) {
                car = ShippedRun::Car();
                seen = 0;
            }
            tally.Frame();
            ContactLog* log = RunPlayer::Log();
            if (!log) return;
            for (; seen < log->entered.size(); ++seen) {
                if (log->entered[seen].tag != "Perfectlane") continue;
                // Scaled time, as the car moves in it (a stage reload does not reset it).
                if (car->carInfo->acceleration >= 55.f) {
                    ++fastCorners;
                    closest = std::min(closest, Time::time - lastLane);
                }
                lastLane = Time::time;
            }
        },
        [] {});
    for (int i = 0; i < 30; ++i) {  // on into the last corner's lane
        w.Step();
        tally.Frame();
    }
    EXPECT_EQ(d.turns, 45);
    EXPECT_GE(fastCorners, 15) << "enough corners at 55 and more";
    EXPECT_LT(closest, 0.8f) << "a lane within 0.8 s of the last one came";
    EXPECT_EQ(tally.Perfect(), d.turns) << "every centred landing scored";
}

// After the seventh corner the car runs on by itself until it stops, and what it runs over then
// (here the perfect lane of a corner further on) scores nothing: the points shown at the stage's
// end are the points the next stage starts from, and the streak and theme stay as they were.
TEST(StageRun, NothingScoresInTheRunOnAndTheNextStageStartsFromTheShownScore) {
    ShippedRun w;
    ShippedRun::ReturningPlayer(1);
    Random::InitState(2);
    w.StartEndless();
    int lanesInRunOn = 0;
    std::string shownAtEnd, shownAtStart;
    int themeAtEnd = -1, carried = -1;
    std::size_t mark = 0;
    bool flagSeen = false;
    Ref<CarController> car;
    StageDriver d(w);
    d.Drive(
        100,
        [&] {
            if (ShippedRun::Car() != car.get()) {
                car = ShippedRun::Car();
                flagSeen = false;
            }
            ContactLog* log = RunPlayer::Log();
            if (!log) return;
            if (CarController::levelCompleted_Flag && !flagSeen) {
                flagSeen = true;
                mark = log->entered.size();
                shownAtEnd = ShownScore();
                themeAtEnd = ThemeManager::currentTheme;
            }
        },
        [&] {
            if (ContactLog* log = RunPlayer::Log())
                for (std::size_t i = mark; i < log->entered.size(); ++i)
                    lanesInRunOn += log->entered[i].tag == "Perfectlane" ? 1 : 0;
            EXPECT_EQ(ShownScore(), shownAtEnd) << "stage " << UpgradeScore_Manager::stage_Index - 1;
            EXPECT_EQ(ThemeManager::currentTheme, themeAtEnd);
            EXPECT_EQ(std::to_string(GameManager_Endless::perfectDriftScore), shownAtEnd);
            carried = UpgradeScore_Manager::upgrade_CurrentScore;
        },
        2);
    ASSERT_EQ(d.stagesGoneOn, 2);
    EXPECT_GE(lanesInRunOn, 1) << "the run-on crossed a perfect lane";
    EXPECT_EQ(std::to_string(carried), shownAtEnd);
    w.Step(3);
    shownAtStart = ShownScore();
    EXPECT_EQ(shownAtStart, shownAtEnd) << "the third stage starts from the points shown";
}

// A stored stage below 1 (a damaged store) loads as stage 1: the first perfect drift scores a
// point, not a negative one.
TEST(StageRun, ADamagedStoredStageLoadsAsTheFirst) {
    for (int stored : {0, -4}) {
        SCOPED_TRACE(stored);
        ShippedRun w;
        ShippedRun::ReturningPlayer(1);
        PlayerPrefs::SetInt("stage_Index", stored);
        w.StartEndless();
        EXPECT_EQ(UpgradeScore_Manager::stage_Index, 1);
        RunPlayer p(w);
        ASSERT_TRUE(p.TakeCorner());
        w.StepSeconds(0.5f);
        EXPECT_EQ(GameManager_Endless::perfectDriftScore, 1);
        EXPECT_EQ(ShownScore(), "1");
    }
}
