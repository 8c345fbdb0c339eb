// The two help scenes driven as a new player drives them, their windows, the move alerts, and
// where the help leads on to.
#include "ScreensKit.h"

#include "game/core/ConstantVariables.h"
#include "game/core/TimeScale.h"
#include "game/missions/LevelStatusManager.h"
#include "game/ui/HelpMenu.h"

using namespace screenstest;

namespace {
GameObject* Mark(const char* name) {
    for (Transform* t : FindObjectsOfType<Transform>(true))
        if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
}
HelpAlert* Alerts() {
    auto all = FindObjectsOfType<HelpAlert>(false);
    return all.empty() ? nullptr : all.front();
}
}  // namespace

// A new player opens the game: the first lesson teaches hold and release with the first-run
// help (its hints, slow motion, the car held at the release point), the second the green lane
// with each corner's side announced, and the help ends on the main screen.
TEST(HelpScenes, ANewPlayerIsTaughtInBothLessonsThenReachesTheMainScreen) {
    ScreensWorld w;
    SceneManager::LoadScene(ConstantVariables::EntryScene_Name);
    ASSERT_TRUE(w.Reach("Help_1"));
    ASSERT_TRUE(SceneManager::GetSceneByName("Gameplay_Essentials").IsValid());
    SoundManager* sound = SoundManager::instance.get();
    ASSERT_TRUE(sound && sound->musicAudio);
    EXPECT_TRUE(sound->musicAudio->isPlaying()) << "the help counts as a gameplay scene for the music";
    EXPECT_EQ(sound->musicAudio->clip, sound->MusicLoop(0));

    bool hinted = false, slowed = false, held = false;
    ScriptedFinger finger;
    HelpRunManager* lesson = ScreensWorld::Lesson();
    ASSERT_NE(lesson, nullptr);
    for (int i = 0; i < 12000 && !ScreensWorld::Shown(lesson->lessonCompleteWindow); ++i) {
        finger.Feed();
        w.Frames(1);
        for (const char* mark : {"HoldHelp_Left", "HoldHelp_Right", "ReleaseHelp_Left", "ReleaseHelp_Right"})
            if (GameObject* m = Mark(mark)) hinted = hinted || m->activeInHierarchy();
        slowed = slowed || Time::timeScale <= TimeScale::kHelpSlowMotion + 1e-4f;
        if (const CarController* car = CarController::instance.get()) held = held || car->stopFlag == 1;
        ASSERT_FALSE(CarController::instance && CarController::instance->Wrecked()) << "the help keeps the car safe";
    }
    ASSERT_TRUE(ScreensWorld::Shown(lesson->lessonCompleteWindow));
    EXPECT_TRUE(hinted && slowed && held) << hinted << slowed << held;
    EXPECT_TRUE(MainScreen::isHelpShowOnce) << "three releases complete the first-run help";
    EXPECT_EQ(lesson->corners, 3);
    EXPECT_EQ(GameManager_Endless::perfectDriftScore, 0) << "a lesson scores nothing in the endless run";

    w.TapWhenPressable("NEXTButton");
    ASSERT_TRUE(w.Reach("Help_2"));
    lesson = ScreensWorld::Lesson();
    ASSERT_NE(lesson, nullptr);
    HelpAlert* alerts = Alerts();
    ASSERT_NE(alerts, nullptr);
    // The first corner's side is announced as the car heads for it, and the blink ends with the drift.
    CarController* car = CarController::instance.get();
    ASSERT_NE(car, nullptr);
    const bool right = glm::cross(car->currDirection, car->nextDirection).y > 0.f;
    const Ref<GameObject>& announced = right ? alerts->Help_RightMoveAlert : alerts->Help_LeftMoveAlert;
    const Ref<GameObject>& other = right ? alerts->Help_LeftMoveAlert : alerts->Help_RightMoveAlert;
    int shownFrames = 0, otherFrames = 0;
    finger = ScriptedFinger();
    for (int i = 0; i < 3000 && !finger.Holding(); ++i) {
        finger.Feed();
        w.Frames(1);
        shownFrames += announced->activeSelf() ? 1 : 0;
        otherFrames += other->activeSelf() ? 1 : 0;
    }
    ASSERT_TRUE(finger.Holding());
    EXPECT_GT(shownFrames, 10);
    EXPECT_EQ(otherFrames, 0);
    w.Frames(6);
    EXPECT_FALSE(announced->activeSelf()) << "the player has pressed: the alert is gone";

    ASSERT_TRUE(w.DriveLesson(finger));
    EXPECT_EQ(lesson->corners, 3);
    EXPECT_GE(lesson->perfectDrifts, 1);
    EXPECT_EQ(lesson->perfectDriftText->text, "GREEN LANE  " + std::to_string(lesson->perfectDrifts));
    w.effects.played.clear();
    w.TapWhenPressable("CONTINUEButton");
    EXPECT_EQ(w.effects.Count(SoundManager::SOUND_BUTTON_PRESS), 0) << "the help's own buttons are quiet";
    ASSERT_TRUE(w.Reach("MainScreen"));
    EXPECT_EQ(ScreensWorld::Screen()->playText->text, "Play");
    EXPECT_FALSE(sound->musicAudio->isPlaying());
}

// A player who lets the car run into the wall gets the try-again window; it starts the lesson over.
TEST(HelpScenes, AWreckInALessonOffersToTryAgain) {
    ScreensWorld w;
    w.Load("Help_1");
    HelpRunManager* lesson = ScreensWorld::Lesson();
    ASSERT_NE(lesson, nullptr);
    Ref<CarController> first = CarController::instance.get();
    ASSERT_TRUE(w.Until([&] { return ScreensWorld::Shown(lesson->crashWindow); }, 20000));
    EXPECT_TRUE(first->Wrecked());
    EXPECT_FALSE(ScreensWorld::Shown(lesson->lessonCompleteWindow));
    w.TapWhenPressable("TRYAGAINButton");
    ASSERT_TRUE(w.Reach("Help_1"));
    EXPECT_FALSE(first) << "a new lesson, a new car";
    ASSERT_TRUE(CarController::instance);
    EXPECT_FALSE(CarController::instance->Wrecked());
    EXPECT_FALSE(ScreensWorld::Shown(ScreensWorld::Lesson()->crashWindow));
}

// A help opened from a level of the level list goes on to that level when it can be started;
// otherwise back to the list. The main-menu button leaves for the main screen and forgets the level.
TEST(HelpScenes, AHelpOpenedFromALevelGoesOnToThatLevel) {
    struct Case {
        const char* name;
        int level;           // 0-based
        bool levelHasScene;  // a mission scene stands in the build list
        bool leaveByMainMenu;
        const char* reaches;
    };
    const Case cases[] = {
        {"unlocked level", 0, true, false, "Drift_Mission_1"},
        {"locked level", 4, true, false, "Levels"},
        {"left by the main menu", 0, true, true, "MainScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreensWorld w;
        if (c.levelHasScene) {
            const std::string scene = "Drift_Mission_" + std::to_string(c.level + 1);
            SceneManager::AddToBuild(scene, [] { GameObject::Create("MissionStandIn"); });
        }
        w.Load("MainScreen");  // the statistics load the level table: level 1 open, the rest locked
        LevelStatusManager::selectedLevelIndex = c.level;
        MainScreen::helpType = MainScreen::HelpType::fromChallenges;
        w.Load("Help_2");
        if (c.leaveByMainMenu) {
            w.TapWhenPressable("MainMenuButton");
        } else {
            ASSERT_TRUE(w.DriveLesson());
            w.TapWhenPressable("CONTINUEButton");
        }
        EXPECT_TRUE(w.Reach(c.reaches)) << ScreensWorld::Scene();
        EXPECT_EQ(MainScreen::helpType, MainScreen::HelpType::fromMainMenu) << "the level is started once";
    }
}

// Leaving the first lesson half-way does not take back a help completed earlier, and a lesson
// shows the first-run help again to a player who completed it.
TEST(HelpScenes, TheFirstLessonTeachesAgainAndKeepsWhatWasDone) {
    ScreensWorld w;
    PlayerPrefs::SetInt("EndlessHighestScore", 200);
    PlayerPrefs::SetInt("stage_Index", 6);
    MainScreen::isHelpShowOnce = true;
    w.Load("Help_1");
    EXPECT_FALSE(MainScreen::isHelpShowOnce) << "the lesson teaches as on a first run";
    bool hinted = false;
    ASSERT_TRUE(w.Until(
        [&] {
            for (const char* mark : {"HoldHelp_Left", "HoldHelp_Right"})
                if (GameObject* m = Mark(mark)) hinted = hinted || m->activeInHierarchy();
            return hinted;
        },
        600))
        << "the hints show on a later stage too";
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f) << "a player who is not new is not slowed down";
    w.TapWhenPressable("MainMenuButton");
    ASSERT_TRUE(w.Reach("MainScreen"));
    EXPECT_TRUE(MainScreen::isHelpShowOnce);
}

// The move alerts: a request shows its alert blinking every 0.05 s until the help step changes.
TEST(HelpAlertBlink, BlinksUntilTheHelpStepMovesOn) {
    ScreensWorld w;
    GameObject* go = GameObject::Create("Alerts");
    go->SetActive(false);
    auto* alerts = go->AddComponent<HelpAlert>();
    alerts->Help_LeftMoveAlert = GameObject::Create("Left");
    alerts->Help_RightMoveAlert = GameObject::Create("Right");
    go->SetActive(true);
    w.Frames(1);
    EXPECT_FALSE(alerts->Help_LeftMoveAlert->activeSelf() || alerts->Help_RightMoveAlert->activeSelf());
    EXPECT_EQ(HelpAlert::holdFlag, 0);

    HelpAlert::is_RightMoveAlert = true;
    w.Frames(1);
    EXPECT_EQ(HelpAlert::holdFlag, HelpAlert::kShowing);
    EXPECT_FALSE(HelpAlert::is_RightMoveAlert) << "the request is served once";
    EXPECT_TRUE(alerts->Help_RightMoveAlert->activeSelf());
    int toggles = 0;
    bool last = true;
    for (int i = 0; i < 60; ++i) {  // one second
        w.Frames(1);
        const bool now = alerts->Help_RightMoveAlert->activeSelf();
        toggles += now != last ? 1 : 0;
        last = now;
    }
    EXPECT_GE(toggles, 14);
    EXPECT_LE(toggles, 21);
    EXPECT_FALSE(alerts->Help_LeftMoveAlert->activeSelf());

    HelpAlert::holdFlag = 0;
    w.Seconds(0.1f);
    EXPECT_FALSE(alerts->Help_RightMoveAlert->activeSelf());
    w.Seconds(0.5f);
    EXPECT_FALSE(alerts->Help_RightMoveAlert->activeSelf()) << "the blink has ended";
}

// A new player's first tap on a level goes to the help (and the help goes on to that level); the
// next tap on a level in the same session plays it.
TEST(HelpScenes, ANewPlayerTappingALevelIsTaughtOnce) {
    ScreensWorld w;
    w.Load("Levels");
    w.TapWhenPressable("Level1");
    ASSERT_TRUE(w.Reach("Help_1"));
    EXPECT_EQ(MainScreen::helpType, MainScreen::HelpType::fromChallenges);
    EXPECT_EQ(LevelStatusManager::selectedLevelIndex, 0);
    w.Load("Levels");
    w.TapWhenPressable("Level1");
    EXPECT_TRUE(w.Reach("Drift_Mission_1")) << ScreensWorld::Scene();
}
