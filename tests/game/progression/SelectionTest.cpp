// The vehicle selection screen and the run that drives the chosen vehicle, on the shipped scenes.
#include <gtest/gtest.h>

#include "content/progression/VehicleRoster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Toggle.h"
#include "game/progression/DisplaySelectedPlayer.h"
#include "game/progression/PlayerData.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/progression/PlayerSelection.h"
#include "game/progression/PlayerSelectionManager.h"
#include "game/progression/PlayerUnlockHandler.h"
#include "game/themes/ThemeManager.h"
#include "game/ui/WobbleEffect.h"
#include "game/vehicle/AnimationPlaying.h"
#include "tests/game/progression/VehicleWorld.h"

namespace {

// Joins the gtest fixture to VehicleWorld, so a test writes the store, opens a shipped scene, taps
// its widgets and reads the outcome from both the widgets and the store. Stored values must be
// written before the scene opens, because the screens work out their state from them while they
// are built.
class Selection : public ::testing::Test, public VehicleWorld {
protected:
    void SetUp() override { ReturningPlayer(1); }

    // Goes by way of the main screen's button, so the route itself is tested too. A failed ASSERT
    // in here ends only this helper and the calling test runs on, so the first failure reported is
    // the one to read.
    void OpenSelection() {
        OpenMainScreen();
        Tap(ButtonLabelled("your vehicle"));
        Step();
        ASSERT_EQ(SceneManager::GetActiveScene().name, "PlayerSelection");
    }
    // Cards are found by object name and numbered from 1, like the roster and the PlayerStats_
    // keys. Null means either no such object or one without the component.
    static PlayerSelection* Card(int n) {
        GameObject* go = GameObject::Find("Player_" + std::to_string(n));
        return go ? go->GetComponent<PlayerSelection>() : nullptr;
    }
    // Looks at the whole parent chain, so a widget under a hidden parent counts as hidden. A null
    // widget does too.
    static bool Shown(const Component* c) { return c && c->gameObject()->activeInHierarchy(); }
};

TEST_F(Selection, ANewPlayerSeesTheFirstVehicleChosenAndTheOthersLocked) {
    OpenSelection();
    ASSERT_EQ(VehicleRoster::Count(), 7);
    for (int n = 1; n <= 7; ++n) {
        PlayerSelection* card = Card(n);
        ASSERT_NE(card, nullptr) << n;
        ASSERT_TRUE(card->playerSampleRef) << "every card shows its vehicle's model";
        EXPECT_EQ(card->playersData->playerName, VehicleRoster::At(n).name);
        if (n == 1) {
            // The look is what the card displays, not the stored state: 2 for the chosen vehicle
            // here, 0 for a locked one, and 1 for one that is open but not yet driven.
            EXPECT_EQ(card->look, 2);
            EXPECT_TRUE(card->selectButton->isOn());
            EXPECT_FALSE(Shown(card->unlockButton.get()));
        } else {
            EXPECT_EQ(card->look, 0) << n;
            EXPECT_TRUE(Shown(card->unlockButton.get())) << n;
            EXPECT_FALSE(Shown(card->selectButton.get())) << n;
            // Counters start at 0; a streak starts at day 1.
            const int progress = VehicleRoster::At(n).goal == PlayerData::Unlock_with_X_consecutive_days ? 1 : 0;
            // Progress over goal: vehicle 2, which needs 25 perfect drifts, reads "0/25".
            EXPECT_EQ(card->progressText->text,
                      std::to_string(progress) + "/" + std::to_string(VehicleRoster::At(n).value))
                << n;
        }
    }
    EXPECT_EQ(PlayerSelectionData::targetNumber, 1);
}

TEST_F(Selection, AReachedGoalOpensUnlockedAndBlinkingAndTheGoalDialogShowsProgress) {
    PlayerPrefs::SetInt("Perfect_Drifts_X_Times", 40);  // vehicle 2: 25, reached
    PlayerPrefs::SetInt("Hit_Cones_X_Times", 12);       // vehicle 3: 30, not yet
    OpenSelection();
    PlayerSelection* reached = Card(2);
    EXPECT_EQ(reached->look, 1) << "new";
    // Stored states as these tests use them: -1 locked, 0 reached and found by this screen, 1 won
    // in a run, 2 its card seen, 3 driven.
    EXPECT_EQ(Stats(2), 0) << "found reached while the screen was built";
    Outline* blink = reached->playerBgImage->GetComponent<Outline>();
    // Compared with its own earlier value, since the blink may be in either phase here. The wait
    // has to span an odd number of flips, or the outline would look unchanged.
    const bool before = blink->enabled();
    StepSeconds(0.55f);
    EXPECT_NE(blink->enabled(), before) << "the outline blinks";

    PlayerSelection* locked = Card(3);
    Tap(locked->unlockButton.get());
    StepSeconds(0.3f);
    auto* dialog = FindObjectOfType<PlayerUnlockHandler>();
    ASSERT_TRUE(dialog && dialog->unlockAlert && dialog->unlockAlert->activeInHierarchy());
    EXPECT_EQ(dialog->text_heading->text, "Orange Mule");
    EXPECT_EQ(dialog->text_stats->text, "12/30");
    // The bar is filled by its x scale: 12 / 30 = 0.4.
    EXPECT_NEAR(dialog->percentageBar->localScale().x, 0.4f, 1e-5f);
    EXPECT_EQ(dialog->text_discription->text, "Hit 30 Cones \n\nTo Unlock");
    ASSERT_TRUE(dialog->playerToUnlock) << "the vehicle's model in the dialog";
    Tap(dialog->unlockAlert.get(), "CLOSE");
    // Closing takes time. The dialog must be hidden and its model gone once it has finished.
    StepSeconds(0.4f);
    EXPECT_FALSE(dialog->unlockAlert->activeInHierarchy());
    EXPECT_FALSE(dialog->playerToUnlock);
}

TEST_F(Selection, ChoosingAVehicleStoresItAndTheNextRunDrivesItsModel) {
    PlayerPrefs::SetInt("PlayerStats_3", 2);  // won, its card seen, not driven yet
    OpenSelection();
    PlayerSelection* pickup = Card(3);
    EXPECT_EQ(pickup->look, 1);
    // The chosen card's toggle stays on when pressed.
    TapWidget(Card(1)->selectButton.get());
    EXPECT_TRUE(Card(1)->selectButton->isOn());
    // The default of 1 lets this pass whether the key was written or not; the 3 read after the
    // next tap can only come from the store.
    EXPECT_EQ(PlayerPrefs::GetInt("selectedPlayer", 1), 1);
    TapWidget(pickup->selectButton.get());
    EXPECT_EQ(PlayerPrefs::GetInt("selectedPlayer", 1), 3);
    EXPECT_TRUE(pickup->selectButton->isOn());
    EXPECT_FALSE(Card(1)->selectButton->isOn()) << "one choice";
    EXPECT_EQ(pickup->selectLabel->text, "DRIVING");

    Tap(ButtonLabelled("back"));
    Step();
    ASSERT_EQ(SceneManager::GetActiveScene().name, "MainScreen");
    auto* view = FindObjectOfType<DisplaySelectedPlayer>();
    ASSERT_TRUE(view && view->shownModel);
    EXPECT_EQ(view->selectedPlayer, 3);
    // Choosing the vehicle does not make it old: it counts as new until a run is driven with it.
    EXPECT_EQ(view->totalNewPlayers, 1);
    EXPECT_EQ(view->text_displayNewCharacter->text, "1");
    // The badge is the label's parent, so the wobble placed on it moves the number along with its
    // background.
    GameObject* badge = view->text_displayNewCharacter->transform()->parent()->gameObject();
    EXPECT_TRUE(badge->activeInHierarchy());
    ASSERT_NE(badge->GetComponent<WobbleEffect>(), nullptr) << "the badge pulses";
    EXPECT_FLOAT_EQ(badge->GetComponent<WobbleEffect>()->wobbleAmount, 1.5f);
    StepSeconds(0.3f);
    EXPECT_NE(badge->transform()->localEulerAngles().z, 0.f) << "and rocks";

    // The second entry of the launch offers the day's reward over the screen: claimed, it closes.
    Tap(ButtonLabelled("claim"));
    // The reward panel needs this time to close before the play button is tapped.
    StepSeconds(2.2f);
    TapPlay();
    Step(2);
    CarController* car = Car();
    ASSERT_NE(car, nullptr);
    // Starting the run moves the state from 2 to 3.
    EXPECT_EQ(Stats(3), 3) << "played with the new vehicle";
    ASSERT_TRUE(CarController::car);
    // Checked both ways, so that a default body left beside the chosen one would fail as well.
    EXPECT_NE(CarController::car->transform()->FindDeep("Vehicle_Pickup"), nullptr) << "the pickup's own body";
    EXPECT_EQ(CarController::car->transform()->FindDeep("Vehicle_SportsCar"), nullptr);
    ASSERT_TRUE(car->visualWheels[0]);
    EXPECT_EQ(car->visualWheels[0]->gameObject()->name, "Wheel_PickupWheel");
    EXPECT_TRUE(car->FLWheel && car->RRWheel) << "the mounts are the chosen model's";
    EXPECT_EQ(car->carInfo->drivetrain, VehicleRoster::At(3).drivetrain);
    ASSERT_TRUE(ThemeManager::themeManager);
    EXPECT_FALSE(ThemeManager::themeManager->playerParticalEffects.empty()) << "its tail particles";
    Drive(3.f);
    EXPECT_NE(Car(), nullptr) << "it drives";
}

TEST_F(Selection, TheBikesRiderLeansIntoADrift) {
    PlayerPrefs::SetInt("selectedPlayer", 5);
    // State 3 makes the bike an already driven vehicle, so the run starts with nothing new to
    // announce for it.
    PlayerPrefs::SetInt("PlayerStats_5", 3);
    StartEndless();
    ASSERT_TRUE(CarController::car);
    ASSERT_NE(CarController::car->transform()->FindDeep("Vehicle_Bike"), nullptr);
    Transform* rider = CarController::car->transform()->FindDeep("Driver");
    ASSERT_NE(rider, nullptr);
    auto* lean = rider->gameObject()->GetComponent<AnimationPlaying>();
    ASSERT_NE(lean, nullptr) << "the rider leans, not the frame";
    float most = 0.f;
    ASSERT_TRUE(DriveUntil([&] {
        // DriveUntil calls this every frame, so the strongest lean on the way is recorded. By the
        // second turn the rider may be upright again, and a single reading at the end could miss
        // it.
        most = std::max(most, std::abs(lean->inputSteer));
        return CarController::totalTurns >= 2;
    }));
    EXPECT_GT(most, 0.5f) << "leaning into the drifts";
}

TEST_F(Selection, AStoredChoiceOrStateOutsideTheRosterFallsBackToVehicleOne) {
    PlayerPrefs::SetInt("PlayerStats_5", 42);
    PlayerPrefs::SetInt("PlayerStats_6", -9);
    OpenMainScreen();
    for (int n : {5, 6}) {
        EXPECT_EQ(PlayerPresfManager::StatsOf(n), -1) << "an unknown state reads as locked";
        // The default passed is 0, so a -1 can only have been written to the store.
        EXPECT_EQ(PlayerPrefs::GetInt("PlayerStats_" + std::to_string(n), 0), -1) << "and is mended";
    }
    // 0 and 8 lie just outside the roster of seven on either side; -3 and 99 lie well outside.
    for (int stored : {0, 8, -3, 99}) {
        PlayerPrefs::SetInt("selectedPlayer", stored);
        OpenMainScreen();
        auto* view = FindObjectOfType<DisplaySelectedPlayer>();
        ASSERT_TRUE(view && view->shownModel) << stored;
        EXPECT_EQ(view->selectedPlayer, 1);
        // Stored again because opening the main screen may already have mended it; the run's start
        // has to cope with the bad value by itself.
        PlayerPrefs::SetInt("selectedPlayer", stored);
        StartEndless();
        ASSERT_TRUE(CarController::car) << stored;
        EXPECT_NE(CarController::car->transform()->FindDeep("Vehicle_SportsCar"), nullptr) << stored;
        EXPECT_EQ(PlayerPrefs::GetInt("selectedPlayer", 1), 1) << "mended";
    }
}

// Three cards a row; the grid is as tall as its rows plus a margin.
TEST(SelectionGrid, HeightFollowsTheRowsForSevenNineAndTenVehicles) {
    struct Case {
        int vehicles;
        float height;
    };
    const float h = 420.f, s = 30.f;
    // A full row takes 420 + 30 = 450. Seven vehicles make two full rows and a started one: 900 +
    // 420 + 50 = 1370. Nine make 1350 + 50 = 1400. A started last row adds its cells without the
    // spacing, while a full one keeps it.
    for (const Case c : {Case{7, 2 * (h + s) + h + 50}, Case{9, 3 * (h + s) + 50}, Case{10, 3 * (h + s) + h + 50},
                         Case{6, 2 * (h + s) + 50}})
        EXPECT_FLOAT_EQ(PlayerSelectionManager::GridHeight(c.vehicles, h, s), c.height) << c.vehicles;

    // The built screen: one card a vehicle, named after it, in a grid of the height above.
    for (const int n : {7, 9, 10}) {
        VehicleWorld w;
        GameObject* holder = GameObject::Create("Roster");
        // Kept off until the list has its final length, so whatever runs when it wakes sees all n
        // vehicles.
        holder->SetActive(false);
        PlayerList* list = AttachPlayerList(holder);
        while (list->Count() < n) {
            // Vehicles past the seventh repeat the first ones: a count of 7 gives 7 % 7 + 1 = 1,
            // and a count of 8 gives 2.
            GameObject* extra = Object::Instantiate(VehicleDisplayPrefab(list->Count() % 7 + 1), holder->transform());
            extra->SetActive(false);
            list->players.push_back(extra->GetComponent<PlayerData>());
        }
        holder->SetActive(true);
        Object::DontDestroyOnLoad(holder);  // kept as the notification object keeps its roster
        w.LoadScene("PlayerSelection");
        const auto* manager = FindObjectOfType<PlayerSelectionManager>();
        ASSERT_NE(manager, nullptr);
        const GridLayoutGroup* grid = manager->content->GetComponent<GridLayoutGroup>();
        // Uses the grid's own cell size and spacing, so a change to the scene's layout does not
        // break the check.
        EXPECT_FLOAT_EQ(manager->content->sizeDelta.y,
                        PlayerSelectionManager::GridHeight(n, grid->cellSize.y, grid->spacing.y))
            << n;
        EXPECT_EQ(manager->content->transform()->childCount(), n);
        EXPECT_NE(GameObject::Find("Player_" + std::to_string(n)), nullptr);
        // Together with the child count, this shows that the numbering stops at n.
        EXPECT_EQ(GameObject::Find("Player_" + std::to_string(n + 1)), nullptr);
    }
}

}  // namespace
