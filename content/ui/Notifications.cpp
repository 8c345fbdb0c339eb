#include "content/ui/Notifications.h"

#include <string>

#include "content/progression/VehicleRoster.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Outline.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/progression/DisplaySelectedPlayer.h"
#include "game/progression/LaunchNotification.h"
#include "game/progression/NotificationHandler.h"
#include "game/progression/PlayerList.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/progression/TimeManager.h"

namespace {

// A plain placement for a model: its parent, local position and scale are what the copies take.
Transform* SpawnPoint(const std::string& name, Transform* parent, Vector3 local, float scale) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalScale(Vector3(scale));
    return go->transform();
}

// The panel that slides down from the top: a model or a day number on the left, a title and the
// message on the right. It never takes the pointer, so a run under it goes on.
void BuildPanel(LaunchNotification& ln, Transform* root) {
    // At the top, over the score for a moment rather than over the road ahead.
    Image* panel = UiKit::Panel("NotificationPanel", root, UiKit::kCard, {0.5f, 1.f}, {0, -150}, {1000, 230});
    panel->rectTransform()->Set({0.5f, 1.f}, {0.5f, 0.5f}, {0, -150}, {1000, 230});
    panel->raycastTarget = false;
    auto* edge = panel->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 206, 48, 200);
    edge->effectDistance = {5.f, -5.f};
    Transform* p = panel->transform();
    Image* spot =
        UiKit::Panel("NotificationSpot", p, Color::Bytes(255, 255, 255, 28), {0.5f, 0.5f}, {-335, 0}, {290, 220});
    spot->raycastTarget = false;
    Text* day = UiKit::Label("NotificationDay", p, "1", 150, {0.5f, 0.5f}, {-335, 0}, {290, 220},
                             TextAnchor::MiddleCenter, UiKit::kGold);
    Text* title = UiKit::Label("NotificationTitle", p, "NEW VEHICLE UNLOCKED", 46, {0.5f, 0.5f}, {150, 70}, {640, 80},
                               TextAnchor::MiddleLeft, UiKit::kGold);
    Text* message =
        UiKit::Label("NotificationMessage", p, "", 54, {0.5f, 0.5f}, {150, -35}, {640, 130}, TextAnchor::MiddleLeft);
    message->resizeTextForBestFit = true;
    message->resizeTextMinSize = 34;
    message->resizeTextMaxSize = 54;
    ln.notificationRectTransform = panel->rectTransform();
    ln.notificationDisText = message;
    ln.notificationDayText = day;
    ln.notificationTitleText = title;
    ln.notificationspawnPoint = SpawnPoint("NotificationSpawnPoint", p, {-340.f, 0.f, 0.f}, 44.f);
}

// The unlock card over a dimmed screen (the dimmer swallows the pointer): the vehicle's name, its
// model, the goal it met and an OK button that closes it.
void BuildUnlockCard(LaunchNotification& ln, Transform* root) {
    GameObject* alert = UiKit::Node("UnlockAlert", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UiKit::Fill(alert);
    alert->AddComponent<Image>()->color = UiKit::kDim;
    Image* card = UiKit::Panel("UnlockCard", alert->transform(), UiKit::kCard, {0.5f, 0.5f}, {0, 40}, {860, 1180});
    auto* edge = card->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 206, 48, 220);
    edge->effectDistance = {6.f, -6.f};
    Transform* c = card->transform();
    UiKit::Panel("UnlockCardBand", c, Color::Bytes(120, 84, 10), {0.5f, 1.f}, {0, 0}, {860, 190});
    UiKit::Label("UnlockCardTitle", c, "NEW VEHICLE!", 96, {0.5f, 1.f}, {0, -20}, {820, 150}, TextAnchor::MiddleCenter,
                 UiKit::kGold);
    Text* name = UiKit::Label("UnlockCardName", c, "", 84, {0.5f, 0.5f}, {0, 330}, {800, 120});
    Image* stage =
        UiKit::Panel("UnlockCardStage", c, Color::Bytes(255, 255, 255, 22), {0.5f, 0.5f}, {0, 40}, {740, 420});
    stage->raycastTarget = false;
    Text* goal = UiKit::Label("UnlockCardGoal", c, "", 58, {0.5f, 0.5f}, {0, -250}, {780, 170});
    goal->resizeTextForBestFit = true;
    goal->resizeTextMinSize = 36;
    goal->resizeTextMaxSize = 58;
    LaunchNotification* owner = &ln;
    Ref<LaunchNotification> weak = owner;
    UiKit::PushButton("UnlockCardOkButton", c, "OK", {0.5f, 0.5f}, {0, -460}, {440, 150}, UiKit::kGo, [weak] {
        SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
        if (LaunchNotification* l = weak.get()) l->DeactiveUnlockAlert();
    });
    ln.unlockAlert = alert;
    ln.name_unlockAler_Text = name;
    ln.unlockAlertDisText = goal;
    ln.unlockSpawnPoint = SpawnPoint("UnlockSpawnPoint", c, {0.f, 40.f, 0.f}, 118.f);
}

}  // namespace

LaunchNotification* BuildNotificationObject() {
    if (LaunchNotification* existing = LaunchNotification::instance.get()) return existing;
    GameObject* root = GameObject::Create("LaunchNotification");
    root->SetActive(false);
    PlayerList* roster = AttachPlayerList(root);
    // The tracker first: its scene-load reset (checks resumed) must come before the controller's,
    // or a card that the load itself puts on screen would leave the checks running under it.
    root->AddComponent<NotificationHandler>();
    root->AddComponent<TimeManager>();
    auto* ln = root->AddComponent<LaunchNotification>();
    ln->playerlist = roster;

    // Above the run display and the main screen; a camera canvas, so a pause can hide it.
    Canvas* canvas = UiKit::MakeCanvas("NotificationCanvas", 40);
    canvas->transform()->SetParent(root->transform(), false);
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->planeDistance = 100.f;
    ln->canvas = canvas;
    BuildPanel(*ln, canvas->transform());
    BuildUnlockCard(*ln, canvas->transform());
    root->SetActive(true);
    return ln;
}

DisplaySelectedPlayer* BuildChosenVehicleView(Transform* parent, Vector2 anchor, Vector2 position) {
    GameObject* view = UiKit::Node("ChosenVehicle", parent, anchor, position, {560, 280});
    view->SetActive(false);
    Image* plate = view->AddComponent<Image>();
    plate->color = Color::Bytes(16, 22, 48, 190);
    // Tapping the chosen vehicle opens the selection screen.
    auto* open = view->AddComponent<Button>();
    open->targetGraphic = plate;
    open->onClick.Add([] {
        SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
        SceneManager::LoadScene(ConstantVariables::PlayerSelectionScene_Name);
    });
    UiKit::Label("ChosenVehicleCaption", view->transform(), "YOUR VEHICLE", 34, {0.5f, 1.f}, {0, -8}, {540, 50},
                 TextAnchor::MiddleCenter, Color::Bytes(170, 190, 240));
    auto* edge = view->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 70);
    edge->effectDistance = {4.f, -4.f};
    const PlayerList* list = PlayerList::instance.get();
    const int chosen = PlayerPresfManager::SelectedVehicle(list ? list->Count() : VehicleRoster::Count());
    UiKit::Label("ChosenVehicleName", view->transform(), VehicleRoster::At(chosen).name, 44, {0.5f, 0.f}, {0, 10},
                 {540, 60});

    GameObject* badge = UiKit::Node("NewVehiclesBadge", view->transform(), {1.f, 1.f}, {-10, -10}, {130, 130});
    badge->GetComponent<RectTransform>()->Set({1.f, 1.f}, {0.5f, 0.5f}, {-10, -10},
                                              {130, 130});  // rocks about its centre
    Image* star = badge->AddComponent<Image>();
    static const std::shared_ptr<Texture2D> kStar = UiKit::StarIcon(128);  // drawn once, not every visit
    star->sprite = kStar;
    star->color = UiKit::kGold;
    star->raycastTarget = false;
    Text* count = UiKit::Label("NewVehiclesCount", badge->transform(), "0", 54, {0.5f, 0.5f}, {0, -4}, {130, 130},
                               TextAnchor::MiddleCenter, Color::Bytes(90, 40, 0));

    auto* display = view->AddComponent<DisplaySelectedPlayer>();
    display->spawnPoint = SpawnPoint("ChosenVehicleSpawnPoint", view->transform(), {0.f, 12.f, 0.f}, 62.f);
    display->text_displayNewCharacter = count;
    display->effDelay = 0.6f;
    display->dur = 1.f;
    view->SetActive(true);
    return display;
}

Button* BuildVehiclesButton(Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    return UiKit::PushButton("PlayerSelectionButton", parent, "VEHICLES", anchor, position, size, UiKit::kCalm, [] {
        SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
        SceneManager::LoadScene(ConstantVariables::PlayerSelectionScene_Name);
    });
}
