#include "content/scenes/MainMenuScene.h"

#include <string>

#include "content/audio/SoundManagerBuilder.h"
#include "content/scenes/ServiceObjects.h"
#include "content/ui/CoinShop.h"
#include "content/ui/Notifications.h"
#include "content/ui/SettingsPanels.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameStatistics.h"
#include "game/progression/CoinsHandler.h"
#include "game/progression/LaunchNotification.h"
#include "game/services/MoreApps_Invoke.h"
#include "game/services/PurchaseManager.h"
#include "game/services/RateUs_Invoke.h"
#include "game/services/RemoveAds.h"
#include "game/services/RestoreInApp.h"
#include "game/services/ShowLeaderBoard.h"
#include "game/services/VessaBridge.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/DefaultButton.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/MainScreen.h"

namespace {
// What pressing play does on the main screen: a fresh run that starts from here.
void StartEndlessRun() {
    MainScreen::IsStartFromMainScreen = true;
    SceneManager::LoadScene(ConstantVariables::EndlessScene_Name);
}

// Back from an endless game over (the overlay carries its panel here): an ad between runs.
class AdBetweenRuns : public Component {
public:
    void Start() override {
        const GameOverUi* over = GameOverUi::instance.get();
        if (over && over->alert && over->alert->activeSelf()) VessaBridge::LaunchAdInterstitial();
    }
};

// Back from a game over the main menu's opening, when it is done, lets the daily reward panel
// open. This screen has no opening yet: it is done at once.
class RewardAfterGameOver : public Component {
public:
    void Start() override {
        LaunchNotification* ln = LaunchNotification::instance.get();
        if (ln && GameOverUi::instance) ln->checkRewardAlert();
    }
};

// The coins: the balance left of the chosen vehicle, the shop right of it, and the daily reward
// panel whose coins fly to the balance.
void BuildCoinsArea(Transform* root) {
    CoinsHandler* coins = BuildCoinBalance(root, {0.5f, 0.5f}, {-410, -40}, {240, 120});
    BuildEnvironmentShop(root, {0.5f, 0.5f}, {410, -40}, {240, 150});
    BuildDailyRewardPanel(coins->transform());
    root->gameObject()->AddComponent<RewardAfterGameOver>();
}

// A small labelled button on the main screen; `component` gives it its behaviour.
template <class C>
C* ServiceButton(const std::string& name, Transform* root, const std::string& label, Vector2 position, Vector2 size,
                 Color plate, int fontSize = 46) {
    Button* b = UiKit::PushButton(name, root, label, {0.5f, 0.f}, position, size, plate, {}, fontSize);
    return b->gameObject()->AddComponent<C>();
}

// Buy ad removal, restore purchases.
void BuildStoreButtons(Transform* root) {
    auto* removeAds =
        ServiceButton<RemoveAds>("RemoveAdsButton", root, "REMOVE ADS", {-240, 330}, {440, 130}, UiKit::kGold);
    if (PurchaseManager* pm = PurchaseManager::instance.get()) pm->removeAds = removeAds->gameObject();
    ServiceButton<RestoreInApp>("RestoreButton", root, "RESTORE", {240, 330}, {440, 130}, UiKit::kMuted);
}

void BuildLeaderboardButton(Transform* root) {
    ServiceButton<ShowLeaderBoard>("LeaderboardButton", root, "LEADERBOARD", {-355, 170}, {330, 120}, UiKit::kCalm, 38);
}

// Rate the game, the maker's other games: both open the browser.
void BuildLinkButtons(Transform* root) {
    ServiceButton<RateUs_Invoke>("RateUsButton", root, "RATE US", {0, 170}, {330, 120}, UiKit::kCalm, 38)->rateus_url =
        ServiceSettings::kRateUsUrl;
    ServiceButton<MoreApps_Invoke>("MoreGamesButton", root, "MORE GAMES", {355, 170}, {330, 120}, UiKit::kCalm, 38)
        ->moreApps_url = ServiceSettings::kMoreAppsUrl;
}
}  // namespace

void BuildMainMenuScene() {
    // The game often opens here: the sound manager that every later scene keeps starts here too.
    BuildSoundManager();
    // The services first: the buttons below find them when they start.
    BuildAdManager();
    BuildPurchaseManager();
    BuildLeaderboardManager();
    GameObject::Create("GameStatistics")->AddComponent<GameStatistics>();
    // The unlock cards, the in-run panel, the roster and the day counter: made once, kept.
    BuildNotificationObject();
    GameObject* managers = GameObject::Create("Managers");
    managers->AddComponent<UpgradeScore_Manager>();
    // Opening the main screen ends any carried score.
    UpgradeScore_Manager::upgrade_CurrentScore = 0;

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color::Bytes(34, 44, 86);

    Canvas* canvas = UiKit::MakeCanvas("MainMenu");
    Transform* root = canvas->transform();
    UiKit::Label("Title", root, "CORNERLINE", 130, {0.5f, 1.f}, {0, -330}, {1040, 220}, TextAnchor::MiddleCenter,
                 Color::Bytes(255, 214, 70));
    UiKit::Label("Tagline", root, "Hold to drift. Release to turn.", 60, {0.5f, 1.f}, {0, -500}, {1040, 100});
    const int best = GameStatistics::endlessHighestScore < 0 ? 0 : GameStatistics::endlessHighestScore;
    UiKit::Label("Best", root, "Best : " + std::to_string(best), 72, {0.5f, 0.5f}, {0, 300}, {900, 110});
    UiKit::Label("Stage", root, "Stage " + std::to_string(UpgradeScore_Manager::stage_Index), 64, {0.5f, 0.5f},
                 {0, 195}, {900, 100}, TextAnchor::MiddleCenter, Color::Bytes(140, 255, 160));

    Image* face = UiKit::Panel("PlayButton", root, Color::Bytes(60, 200, 110), {0.5f, 0.f}, {0, 520}, {640, 220});
    UiKit::Label("PlayLabel", face->transform(), "PLAY", 110, {0.5f, 0.5f}, {0, 0}, {640, 220});
    auto* button = face->gameObject()->AddComponent<Button>();
    button->targetGraphic = face;
    face->gameObject()->AddComponent<DefaultButton>();
    button->onClick.Add([] {
        SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
        StartEndlessRun();
    });

    BuildChosenVehicleView(root, {0.5f, 0.5f}, {0, -40});
    BuildCoinsArea(root);
    BuildStoreButtons(root);
    BuildLeaderboardButton(root);
    BuildLinkButtons(root);
    // Settings and languages last, so their panels open over the buttons: toggles in the bottom
    // corners; the language's picture is the title.
    BuildMainScreenPanels(canvas);
    canvas->gameObject()->AddComponent<AdBetweenRuns>();
}
