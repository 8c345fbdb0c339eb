/*
 * Builds both driving lessons of the help with one routine. A Lesson record holds what differs,
 * and BuildLesson carries it through the run pieces of EndlessParts, the run manager, the track
 * and the interface. Each step feeds a later one: the camera rig yields the chase camera the
 * manager keeps, the car yields the transform the water follows, and the interface writes its
 * windows into the manager. While the second lesson runs, TurnAlertCaller watches the car and sets
 * the flags of HelpAlert.
 */
#include "content/scenes/HelpScenes.h"

#include <string>

#include "content/scenes/EndlessScene.h"
#include "content/scenes/ScreenEffects.h"
#include "content/themes/ThemeContent.h"
#include "content/track/TrackPrefabs.h"
#include "content/ui/UiKit.h"
#include "content/vehicle/VehicleContent.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundManager.h"
#include "game/camera/ChaseCamera.h"
#include "game/core/GameManager.h"
#include "game/missions/MissionValueHolder.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/track/TrackGenerator.h"
#include "game/ui/DefaultButton.h"
#include "game/ui/HelpAlert.h"
#include "game/ui/HelpMenu.h"
#include "game/ui/HelpRunManager.h"
#include "game/vehicle/CarController.h"

namespace {
// What sets one lesson apart from the other.
struct Lesson {
    const char* step;     // "LESSON 1 OF 2"
    const char* heading;  // what it teaches
    const char* caption;  // the rule, under the heading
    // When false, the lesson gets the green lane counter and TurnAlertCaller instead.
    bool holdAndRelease;  // the first-run help with its hints, slow motion and freeze
    int cornerStyle;      // the corners the track lays
    const char* doneTitle;
    const char* doneText;
    const char* doneButton;
    // The handler behind the done button, bound by Call to the menu of the scene being built.
    void (HelpMenu::*onDone)();
};

const Lesson kHoldAndRelease{"LESSON 1 OF 2",
                             "HOLD AND RELEASE",
                             "Hold your finger down as a corner comes,\nlet go when the car has swung round.",
                             true,
                             0,
                             "NICE DRIFTING!",
                             "You can take a corner.\nNext: land on the green lane.",
                             "NEXT",
                             &HelpMenu::SceneHelp2};

const Lesson kGreenLane{"LESSON 2 OF 2",
                        "THE GREEN LANE",
                        "Let go as the car crosses the middle of the\ncorner: it lands on the green lane.",
                        false,
                        1,
                        "YOU'RE READY!",
                        "Three green lanes in a row\nraise the speed and the score.",
                        "CONTINUE",
                        &HelpMenu::FinishHelp};

// Sets the length of the track and also the corner number from which TurnAlertCaller stays silent,
// so the two cannot drift apart.
constexpr int kLessonCorners = 3;

// Announces the side of each corner as the car heads for it, until the player starts the drift.
class TurnAlertCaller : public Component {
public:
    // Each corner goes through two steps. With corner 0 ahead and the car driving straight, the
    // lower half sets a flag and shownFor_ becomes 0. Once the drift starts, the upper half ends
    // the blink, puts shownFor_ back to -1 and servedUpTo_ to 0. Corner 0 is then finished, and
    // the next alert waits until the run counts corner 1.
    void Update() override {
        const CarController* car = CarController::instance.get();
        const GameManager* run = GameManager::instance.get();
        if (!car || !run || car->Wrecked()) return;
        const int corner = run->corners;
        if (shownFor_ == corner && (car->isDrifting || car->state != CarState::MoveForward)) {
            HelpAlert::holdFlag = 0;  // the blink ends: the player has it
            shownFor_ = -1;
            servedUpTo_ = corner;
            return;
        }
        // Quiet while an alert is up, for a corner already served, and past the lesson's last
        // corner. With servedUpTo_ at 0, corner 0 stops here and corner 1 goes on.
        if (shownFor_ >= 0 || corner < servedUpTo_ + 1 || corner >= kLessonCorners) return;
        // Nothing has been recorded yet, so a corner held back here is tried again on the next
        // frame.
        if (car->isDrifting || car->state != CarState::MoveForward) return;
        // The sign of the upright part tells the side: heading (0, 0, 1) with (1, 0, 0) next gives
        // +1, a right turn, and (-1, 0, 0) next gives -1, a left turn.
        const float side = glm::cross(car->currDirection, car->nextDirection).y;
        // Equal or opposite directions have no side; the corner stays unserved and is looked at
        // again next frame.
        if (side == 0.f) return;
        (side > 0.f ? HelpAlert::is_RightMoveAlert : HelpAlert::is_LeftMoveAlert) = true;
        shownFor_ = corner;
    }

private:
    // The corner whose alert is up, -1 when there is none.
    int shownFor_ = -1;
    // The last corner whose alert was ended by a drift. Starting at -1 lets corner 0 qualify.
    int servedUpTo_ = -1;
};

HelpRunManager* BuildLessonRunManager(ChaseCamera* chase, const Lesson& lesson) {
    GameObject* go = GameObject::Create("GameManager");
    // Off until the fields below are set, so the components wake with the lesson's values and not
    // with their defaults.
    go->SetActive(false);
    go->AddComponent<UpgradeScore_Manager>();
    // A lesson stays in the calm daylight theme.
    auto* values = go->AddComponent<MissionValueHolder>();
    values->is_Static_Theme_Flag = true;
    values->static_Theme_Number = 0;
    values->show_Score_Flag = false;
    go->AddComponent<ThemeManager>();
    AttachThemeContent(go);
    auto* manager = go->AddComponent<HelpRunManager>();
    manager->teachesHoldAndRelease = lesson.holdAndRelease;
    manager->cam = chase;
    manager->crashEffect = WaterSplashPrefab();
    go->SetActive(true);
    return manager;
}

// A short straight, then the lesson's corners, then the finish.
void BuildLessonTrack(const Lesson& lesson) {
    GameObject* go = GameObject::Create("Track");
    go->SetActive(false);
    auto* env = go->AddComponent<ENV_Upgrade_Manager>();
    env->ENV_Upgrade_Array = DecorationPrefabs();
    auto* gen = go->AddComponent<TrackGenerator>();
    // The corners lie between the rows, so 3 corners take 4 rows.
    gen->rowsToSpawn = kLessonCorners + 1;
    gen->minRowLength = 3;
    gen->maxRowLength = 5;
    gen->straightArray = StraightTilePrefabs();
    gen->defaultStraight = DefaultStraightPrefab();
    const std::vector<Prefab> styles = CornerStylePrefabs();
    // The cast turns a negative style into a huge number, so this one test covers both ends. A
    // style outside the list leaves the generator's corners as they were.
    if (static_cast<std::size_t>(lesson.cornerStyle) < styles.size())
        gen->leftCornerArray = {styles[static_cast<std::size_t>(lesson.cornerStyle)]};
    gen->sets = BuildingSetPrefabs();
    gen->finishTrigger = FinishTriggerPrefab();
    go->SetActive(true);
}

// Wraps a menu handler as a button callback. The reference to the menu is tested at the press, not
// when the button is built, so a press with no menu left does nothing.
std::function<void()> Call(HelpMenu* menu, void (HelpMenu::*handler)()) {
    Ref<HelpMenu> m = menu;
    return [m, handler] {
        if (m) (m.get()->*handler)();
    };
}

void RetryLesson() {
    SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
    // Reloading by the active scene's name lets both lessons share this function, and the whole
    // lesson is built afresh.
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

void BuildHeader(Transform* root, HelpMenu* menu, const Lesson& lesson, HelpRunManager* manager) {
    Image* band = UiKit::Panel("HeaderBand", root, Color::Bytes(10, 14, 34, 215), {0.5f, 1.f}, {0, 0}, {1080, 400});
    // Overrides the fixed 1080 width: tied to both top corners, the band spans the screen at any
    // width and hangs 400 down from the top edge.
    RectTransform::Of(band->gameObject())->Stretch({0.f, 1.f}, {1.f, 1.f}, {0, -400}, {0, 0});
    band->raycastTarget = false;
    UiKit::Label("LessonStep", root, lesson.step, 44, {0.f, 1.f}, {40, -30}, {620, 64}, TextAnchor::MiddleLeft,
                 UiKit::kGold);
    Text* heading = UiKit::Label("LessonHeading", root, lesson.heading, 76, {0.f, 1.f}, {40, -100}, {700, 110},
                                 TextAnchor::MiddleLeft);
    heading->resizeTextForBestFit = true;
    heading->resizeTextMinSize = 44;
    heading->resizeTextMaxSize = 76;
    UiKit::PushButton("MainMenuButton", root, "MAIN MENU", {1.f, 1.f}, {-30, -40}, {270, 120}, UiKit::kMuted,
                      Call(menu, &HelpMenu::GoToMainMenu), 38);
    Text* caption = UiKit::Label("LessonCaption", root, lesson.caption, 44, {0.5f, 1.f}, {0, -250}, {1040, 140});
    caption->resizeTextForBestFit = true;
    caption->resizeTextMinSize = 30;
    caption->resizeTextMaxSize = 44;
    // Only the green lane lesson hands the manager a counter, so perfectDriftText keeps its
    // default in the other. At 410 down, the counter sits just below the 400-high band.
    if (!lesson.holdAndRelease)
        manager->perfectDriftText = UiKit::Label("GreenLanes", root, "GREEN LANE  0", 60, {0.5f, 1.f}, {0, -410},
                                                 {700, 90}, TextAnchor::MiddleCenter, Color::Bytes(120, 255, 140));
}

// The left and right move alerts, beside the road ahead.
void BuildMoveAlerts(Transform* root, HelpAlert* alerts) {
    // Makes one plate with its label and returns it switched off. The plates are 500 wide and
    // centred at -250 and 250, so they meet at the middle of the screen without overlapping.
    const auto alert = [root](const char* name, const char* text, float x) {
        Image* plate = UiKit::Panel(name, root, Color::Bytes(10, 14, 34, 200), {0.5f, 0.5f}, {x, 360}, {500, 130});
        plate->raycastTarget = false;
        Text* label = UiKit::Label(std::string(name) + "Text", plate->transform(), text, 60, {0.5f, 0.5f}, {0, 0},
                                   {470, 120}, TextAnchor::MiddleCenter, UiKit::kGold);
        label->resizeTextForBestFit = true;
        label->resizeTextMinSize = 36;
        label->resizeTextMaxSize = 60;
        plate->gameObject()->SetActive(false);
        return plate->gameObject();
    };
    alerts->Help_LeftMoveAlert = alert("Help_LeftMoveAlert", "< LEFT TURN", -250);
    alerts->Help_RightMoveAlert = alert("Help_RightMoveAlert", "RIGHT TURN >", 250);
}

void BuildWindows(Transform* root, HelpMenu* menu, const Lesson& lesson, HelpRunManager* manager) {
    UiKit::Window done = UiKit::MakeWindow("LessonComplete", root, lesson.doneTitle, {880, 820}, UiKit::kGold);
    UiKit::Label("LessonCompleteText", done.card->transform(), lesson.doneText, 54, {0.5f, 0.5f}, {0, 120}, {800, 200});
    std::vector<Button*> next =
        UiKit::ButtonColumn(done.card->transform(), -170, {{lesson.doneButton, UiKit::kGo, Call(menu, lesson.onDone)}});
    // The column was given one entry, so front is the done button.
    next.front()->gameObject()->AddComponent<DefaultButton>();
    manager->lessonCompleteWindow = done.root;

    UiKit::Window crash = UiKit::MakeWindow("LessonCrash", root, "CRASHED", {880, 900}, Color::Bytes(255, 92, 80));
    UiKit::Label("LessonCrashText", crash.card->transform(),
                 "Hold as the corner comes,\nlet go once the car has turned.", 52, {0.5f, 0.5f}, {0, 170}, {800, 200});
    std::vector<Button*> retry = UiKit::ButtonColumn(
        crash.card->transform(), -50,
        {{"TRY AGAIN", UiKit::kGo, RetryLesson}, {"MAIN MENU", UiKit::kMuted, Call(menu, &HelpMenu::GoToMainMenu)}});
    // TRY AGAIN is listed first, which makes it the default button rather than MAIN MENU.
    retry.front()->gameObject()->AddComponent<DefaultButton>();
    manager->crashWindow = crash.root;
    // Both windows start hidden; the manager holds their roots and can switch them on.
    done.root->SetActive(false);
    crash.root->SetActive(false);
}

void BuildHelpInterface(const Lesson& lesson, HelpRunManager* manager) {
    // Over the hold help's hints, under the services' screens.
    Canvas* canvas = UiKit::MakeCanvas("HelpMenu", 25);
    GameObject* go = canvas->gameObject();
    go->SetActive(false);
    Transform* root = go->transform();
    // The menu and the alerts come before the parts below: the buttons bind to the menu, and
    // BuildMoveAlerts fills in the alerts.
    auto* menu = go->AddComponent<HelpMenu>();
    auto* alerts = go->AddComponent<HelpAlert>();
    BuildHeader(root, menu, lesson, manager);
    BuildMoveAlerts(root, alerts);
    // The other lesson has the hints of the hold help that BuildCar makes.
    if (!lesson.holdAndRelease) go->AddComponent<TurnAlertCaller>();
    BuildWindows(root, menu, lesson, manager);
    // These names are the captions NEXT, CONTINUE and TRY AGAIN without spaces, with Button added,
    // so a changed caption has to be followed here. A lesson has either NEXT or CONTINUE, never
    // both.
    AddScreenEffects(go, {"NEXTButton", "CONTINUEButton", "TRYAGAINButton"});
    go->SetActive(true);
}

void BuildLesson(const Lesson& lesson) {
    using namespace EndlessParts;
    BuildEssentialsLoader();
    BuildWorld();
    ChaseCamera* chase = BuildCameraRig();
    HelpRunManager* manager = BuildLessonRunManager(chase, lesson);
    BuildLessonTrack(lesson);
    // The hold help is made inside this call, ahead of the car, and only for the first lesson.
    CarController* car = BuildCar(lesson.holdAndRelease);
    BuildWater(car->transform());
    // The manager is already awake here, so its windows and counter are not yet set while it
    // wakes; code that runs at that moment cannot count on them.
    BuildHelpInterface(lesson, manager);
}
}  // namespace

void BuildHelp1Scene() { BuildLesson(kHoldAndRelease); }
void BuildHelp2Scene() { BuildLesson(kGreenLane); }
