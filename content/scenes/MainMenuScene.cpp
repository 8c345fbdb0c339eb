#include "content/scenes/MainMenuScene.h"

#include <cmath>
#include <string>

#include "content/audio/SoundManagerBuilder.h"
#include "content/scenes/MenuBackdrop.h"
#include "content/scenes/ScreenEffects.h"
#include "content/scenes/ServiceObjects.h"
#include "content/ui/CoinShop.h"
#include "content/ui/Notifications.h"
#include "content/ui/SettingsPanels.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/core/GameStatistics.h"
#include "game/progression/CoinsHandler.h"
#include "game/services/MoreApps_Invoke.h"
#include "game/services/PurchaseManager.h"
#include "game/services/RateUs_Invoke.h"
#include "game/services/RemoveAds.h"
#include "game/services/RestoreInApp.h"
#include "game/services/ShowLeaderBoard.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/DefaultButton.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MainScreen.h"

namespace MainScreenLayout {
const Color kBackdrop = Color::Bytes(34, 44, 86);
const Color kShade = Color::Bytes(10, 14, 34, 200);
}  // namespace MainScreenLayout

namespace {
using namespace MainScreenLayout;

std::function<void()> Call(MainScreen* screen, void (MainScreen::*handler)()) {
    Ref<MainScreen> s = screen;
    return [s, handler] {
        if (s) (s.get()->*handler)();
    };
}

std::function<void()> Start(MainScreen* screen, int type) {
    Ref<MainScreen> s = screen;
    return [s, type] {
        if (s) s->StartGame(type);
    };
}

// A play triangle in white with soft edges, pointing right.
std::shared_ptr<Texture2D> PlayIcon(int size = 64) {
    return UiKit::DrawnIcon("PlayIcon", size, [](float u, float v) {
        const float x = (u + 1.f) * 0.5f, y = (v + 1.f) * 0.5f;  // 0..1 across the icon
        return x >= 0.18f && y >= 0.1f + (x - 0.18f) * 0.5f && y <= 0.9f - (x - 0.18f) * 0.5f;
    });
}
// A long label on a small button shrinks to fit rather than break a word.
Button* Fitted(Button* b, int fontSize) {
    if (Text* t = b->GetComponentInChildren<Text>(true)) {
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 24;
        t->resizeTextMaxSize = fontSize;
    }
    return b;
}

// A small labelled button on the main screen; `component` gives it its behaviour.
template <class C>
C* ServiceButton(const std::string& name, Transform* root, const std::string& label, Vector2 position, Vector2 size,
                 Color plate, int fontSize = 40) {
    Button* b = UiKit::PushButton(name, root, label, {0.5f, 0.5f}, position, size, plate, {}, fontSize);
    return Fitted(b, fontSize)->gameObject()->AddComponent<C>();
}

// ---- the areas of the screen, each built by its own function so later work adds to its own ----

// The best endless score, under the title; hidden after a game over (the panel shows it).
void BuildBestScore(Transform* root, MainScreen* screen) {
    Image* plate = UiKit::Panel("BestPlate", root, kShade, {0.5f, 0.5f}, {0, 5}, {520, 110});
    plate->raycastTarget = false;
    screen->endless_MainScreen_Best_Score = UiKit::Label("BestScore", plate->transform(), "Best : 0", 70, {0.5f, 0.5f},
                                                         {0, 0}, {500, 110}, TextAnchor::MiddleCenter, UiKit::kGold);
}

// The coin balance sits left of the best score; the daily reward's coins fly to it.
void BuildCoinsArea(Transform* root) {
    CoinsHandler* coins = BuildCoinBalance(root, {0.5f, 0.5f}, {-400, 5}, {220, 110});
    BuildDailyRewardPanel(coins->transform());
}
// The environment shop's button in the third row; its window opens over the whole screen.
void BuildShopArea(Transform* buttons) { BuildEnvironmentShop(buttons, {0.5f, 0.5f}, {355, -390}, {330, 120}); }

// The mission levels and the stars won in them.
void BuildLevelArea(Transform* buttons, MainScreen* screen) {
    Button* levels = UiKit::PushButton("LevelsButton", buttons, "", {0.5f, 0.5f}, {-260, 0}, {500, 150}, UiKit::kCalm,
                                       Start(screen, MainScreen::kChallenges));
    Transform* t = levels->transform();
    UiKit::Label("LevelsCaption", t, "LEVELS", 58, {0.5f, 0.5f}, {0, 28}, {460, 80});
    Image* star = UiKit::Panel("LevelsStar", t, UiKit::kGold, {0.5f, 0.5f}, {-95, -36}, {56, 56});
    star->sprite = UiKit::StarIcon();
    star->raycastTarget = false;
    screen->mission_Total_Stars = UiKit::Label("MissionTotalStars", t, "0/30", 46, {0.5f, 0.5f}, {45, -36}, {200, 64},
                                               TextAnchor::MiddleLeft, UiKit::kGold);
}

// The vehicles: the button to their selection in the first row, and the chosen one on its plate
// in the middle of the screen (a tap there opens the selection too; its badge counts the vehicles
// won and not yet driven).
void BuildVehicleArea(Transform* buttons, MainScreen* screen) {
    UiKit::PushButton("VehiclesButton", buttons, "VEHICLES", {0.5f, 0.5f}, {260, 0}, {500, 150}, UiKit::kCalm,
                      Call(screen, &MainScreen::LaunchPlayerSelection), 58);
}
void BuildChosenVehicle(Transform* root) { BuildChosenVehicleView(root, {0.5f, 0.5f}, {0, 215}); }

void BuildPlayButton(Transform* buttons, MainScreen* screen) {
    Button* play = UiKit::PushButton("PlayButton", buttons, "", {0.5f, 0.5f}, {0, -200}, {760, 220}, UiKit::kGo,
                                     Start(screen, MainScreen::kEndless), 100);
    play->gameObject()->AddComponent<DefaultButton>();
    // Left of the play mark, so "Play Again" never runs under it.
    Text* label =
        UiKit::Label("PlayText", play->transform(), MainScreen::kPlayText, 104, {0.5f, 0.5f}, {-55, 0}, {580, 200});
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 56;
    label->resizeTextMaxSize = 104;
    screen->playText = label;
    Image* icon = UiKit::Panel("PlayIcon", play->transform(), UiKit::kInk, {1.f, 0.5f}, {-40, 0}, {90, 90});
    icon->sprite = PlayIcon();
    icon->raycastTarget = false;
}

void BuildHelpButton(Transform* buttons, MainScreen* screen) {
    Fitted(UiKit::PushButton("HowToButton", buttons, "HOW TO PLAY", {0.5f, 0.5f}, {-355, -390}, {330, 120},
                             UiKit::kMuted, Call(screen, &MainScreen::Help), 40),
           40);
}

void BuildLeaderboardButton(Transform* buttons) {
    ServiceButton<ShowLeaderBoard>("LeaderboardButton", buttons, "LEADERBOARD", {0, -390}, {330, 120}, UiKit::kMuted);
}

// Buy ad removal, restore purchases.
void BuildStoreButtons(Transform* buttons) {
    auto* removeAds =
        ServiceButton<RemoveAds>("RemoveAdsButton", buttons, "REMOVE ADS", {-225, -530}, {430, 110}, UiKit::kGold, 44);
    if (PurchaseManager* pm = PurchaseManager::instance.get()) pm->removeAds = removeAds->gameObject();
    ServiceButton<RestoreInApp>("RestoreButton", buttons, "RESTORE", {225, -530}, {430, 110}, UiKit::kMuted, 44);
}

// Rate the game, the maker's other games: both open the browser.
void BuildLinkButtons(Transform* buttons) {
    ServiceButton<RateUs_Invoke>("RateUsButton", buttons, "RATE US", {-170, -665}, {320, 100}, UiKit::kMuted, 38)
        ->rateus_url = ServiceSettings::kRateUsUrl;
    ServiceButton<MoreApps_Invoke>("MoreGamesButton", buttons, "MORE GAMES", {170, -665}, {320, 100}, UiKit::kMuted, 38)
        ->moreApps_url = ServiceSettings::kMoreAppsUrl;
}

// The settings (sound and music switches) open from the bottom-left corner, clear of the main
// buttons; their panel opens over the buttons.
void BuildSettingsArea(Canvas* canvas) { BuildSettingsPanel(canvas->transform(), {100.f, 90.f}, {330.f, 330.f}); }

// The languages open from the bottom-right corner. The language's picture is the screen's title:
// the game's name, its rule and the green lane in that language, over the backdrop (the block is
// clear, so the track and the car show through).
GameObject* BuildLanguageArea(Canvas* canvas) {
    LanguagePanel panel =
        BuildLanguagePanel(canvas, {100.f, 90.f}, {540.f, 300.f}, {0.f, 650.f}, {1080.f, 620.f}, Color::Clear());
    return panel.pictures->gameObject();
}

// The group of main buttons: moved down as one after a game over.
GameObject* BuildButtons(Transform* root, MainScreen* screen) {
    // A dark band behind them keeps the labels readable over the backdrop.
    Image* shade = UiKit::Panel("ButtonsShade", root, kShade, {0.5f, 0.f}, {0, 0}, {1080, 960});
    RectTransform::Of(shade->gameObject())->Stretch({0.f, 0.f}, {1.f, 0.5f}, {0, 0}, {0, -70});
    shade->raycastTarget = false;
    GameObject* group = UiKit::Node("Buttons", root, {0.5f, 0.5f}, {0, -175}, {1080, 10});
    Transform* g = group->transform();
    BuildLevelArea(g, screen);
    BuildVehicleArea(g, screen);
    BuildPlayButton(g, screen);
    BuildHelpButton(g, screen);
    BuildLeaderboardButton(g);
    BuildShopArea(g);
    BuildStoreButtons(g);
    BuildLinkButtons(g);
    screen->buttons = group;
    return group;
}

// Shown while the run loads.
void BuildLoading(Transform* root, MainScreen* screen) {
    UiKit::Window w = UiKit::MakeWindow("Loading", root, "LOADING", {760, 400}, UiKit::kGold);
    UiKit::Label("LoadingText", w.card->transform(), "Get ready...", 60, {0.5f, 0.5f}, {0, -60}, {700, 100});
    screen->loading = w.root;
}

// The opening after a game over: a cover and two doors over the whole screen, under the
// game-over panel the run carries here.
void BuildOpening(MainMenu* menu) {
    Canvas* canvas = UiKit::MakeCanvas("MainMenuOpening", 30);
    Transform* root = canvas->transform();
    GameObject* cover = UiKit::Node("Cover", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UiKit::Fill(cover);
    auto* bg = cover->AddComponent<RawImage>();
    bg->color = Color::Bytes(8, 10, 24);
    menu->bg = bg;
    const Color doorColor = Color::Bytes(30, 38, 78);
    for (int side = 0; side < 2; ++side) {
        const float edge = static_cast<float>(side);  // 0 left door, 1 right door
        GameObject* door = UiKit::Node(side == 0 ? "Door" : "Door1", root, {edge, 0.5f}, {0, 0}, {540, 0});
        auto* rt = RectTransform::Of(door);
        rt->Stretch({edge * 0.5f, 0.f}, {0.5f + edge * 0.5f, 1.f}, {0, 0}, {0, 0});
        rt->pivot = {edge, 0.5f};
        door->AddComponent<Image>()->color = doorColor;
        // A gold seam where the doors meet and a band across each, so the fold reads as doors.
        Image* seam = UiKit::Panel("Seam", door->transform(), UiKit::kGold, {1.f - edge, 0.5f}, {0, 0}, {18, 0});
        RectTransform::Of(seam->gameObject())->Stretch({1.f - edge, 0.f}, {1.f - edge, 1.f}, {-9, 0}, {9, 0});
        Image* band = UiKit::Panel("Band", door->transform(), Color::Bytes(52, 64, 120), {0.5f, 0.5f}, {0, 0}, {0, 90});
        RectTransform::Of(band->gameObject())->Stretch({0.f, 0.5f}, {1.f, 0.5f}, {0, -45}, {0, 45});
        (side == 0 ? menu->door : menu->door1) = door;
    }
}
}  // namespace

void BuildMainMenuScene() {
    // The game's first scene starts the sound manager that every later scene keeps; a start
    // straight on this screen builds it here.
    BuildSoundManager();
    // The services first: the buttons below find them when they start.
    BuildAdManager();
    BuildPurchaseManager();
    BuildLeaderboardManager();
    GameObject::Create("GameStatistics")->AddComponent<GameStatistics>();
    // The unlock cards, the in-run panel, the roster and the day counter: made once, kept.
    BuildNotificationObject();
    GameObject::Create("Managers")->AddComponent<UpgradeScore_Manager>();

    BuildMenuBackdrop();

    Canvas* canvas = UiKit::MakeCanvas("MainScreen");
    GameObject* screenObject = canvas->gameObject();
    screenObject->SetActive(false);
    Transform* root = canvas->transform();
    auto* screen = screenObject->AddComponent<MainScreen>();
    auto* menu = screenObject->AddComponent<MainMenu>();

    BuildCoinsArea(root);
    BuildChosenVehicle(root);
    BuildBestScore(root, screen);
    BuildButtons(root, screen);
    // Last, so their panels open over the buttons.
    BuildSettingsArea(canvas);
    menu->title = BuildLanguageArea(canvas);
    GameObject* badge = UiKit::Node("NewBest", root, {0.5f, 0.5f}, {0, 860}, {800, 120});
    UiKit::Label("NewBestText", badge->transform(), "NEW BEST!", 96, {0.5f, 0.5f}, {0, 0}, {800, 120},
                 TextAnchor::MiddleCenter, Color::Bytes(255, 210, 60));
    menu->newBestBadge = badge;
    BuildLoading(root, screen);
    AddScreenEffects(screenObject, {"PlayButton", "NewBestText"});
    BuildOpening(menu);
    screenObject->SetActive(true);
}
