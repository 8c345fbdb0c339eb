/*
 * Shows won vehicles and streak messages in two ways: a panel that slides in from the top and
 * back, and a sequence of cards that the player closes one at a time. Both share one canvas and
 * one notification camera, which is looked up again after each scene load. Wins are queued as
 * roster indices in unlockPlayerIndex, and displayCount marks how far the card sequence has got.
 * Loading the launch scene rebuilds that queue from the stored vehicle states, then starts the
 * cards, or leaves them to the main screen's door event when a game over screen exists. Awake must
 * run before the first load event is handled, since it claims the roster, remembers the launch
 * scene and subscribes.
 */
#include "game/progression/LaunchNotification.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameStatistics.h"
#include "game/progression/DailyRewardHandler.h"
#include "game/progression/NotificationHandler.h"
#include "game/progression/PlayerData.h"
#include "game/progression/PlayerList.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/progression/TimeManager.h"
#include "game/progression/UnlockDiscription.h"
#include "game/services/VessaBridge.h"
#include "game/ui/GameOverUi.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/MainMenu.h"

Ref<LaunchNotification> LaunchNotification::instance;
Event<> LaunchNotification::OnCompleteNotification;
Event<> LaunchNotification::OnLaunchUnlockAlert;
Event<> LaunchNotification::LaunchRewardAlert;
// Doubles as the position in unlockPlayerIndex of the next card to present, so the two are reset
// together when a sequence ends.
int LaunchNotification::displayCount = 0;
int LaunchNotification::countMainScreenEntry = 0;

namespace {
// Scene references may be left unset; both overloads then do nothing.
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
template <class T>
void Show(const Ref<T>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
// The launch scene is the one that was active when the surviving controller awoke, not a fixed
// name.
bool IsTheLaunchScene(const std::string& name) { return SceneManager::GetActiveScene().name == name; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

void LaunchNotification::Awake() {
    // A later copy returns before it subscribes to anything, and its survivor_ stays false, so its
    // Start and OnDestroy do nothing either.
    if (instance && instance.get() != this) {
        // One controller for the whole run of the program: a later copy goes with its object.
        Object::Destroy(gameObject());
        return;
    }
    survivor_ = true;
    // The wipe comes before Init and the stat reads that follow, so they work on the emptied
    // store.
    if (deletePrefs) {
        PlayerPrefs::DeleteAll();
        Debug::Log("Deleted Prefs");
    }
    instance = this;
    // The roster the run tracker and every screen read lives here, beyond any scene.
    if (playerlist) playerlist->Claim();
    PlayerPresfManager::Init(playerlist ? playerlist->Count() : 0);
    // Kept because pausing sets the canvas distance to 0; ResetPlaneDistance puts this value back.
    if (canvas) actualPlaneDistance = canvas->planeDistance;
    Object::DontDestroyOnLoad(gameObject());
    unlockPlayerIndex.clear();
    Show(unlockAlert, false);
    launchNotificationSceneName = SceneManager::GetActiveScene().name;
    Show(notificationspawnPoint, false);
    Show(unlockSpawnPoint, false);
    Show(notificationRectTransform, false);
    // A first value, in case a card is launched before Start has measured the laid-out position.
    if (GameObject* card = Card()) unlockAlertActualPos = card->transform()->localPosition();
    outOfScreenPos = Vector3(0.f, 1.2f * ScreenHeight(), 0.f);

    // Each subscription here needs its matching Remove in OnDestroy, as does the one to
    // OnRewardClosed made in Start.
    SceneManager::sceneLoaded.Add(this, &LaunchNotification::OnSceneLoaded);
    NotificationHandler::ShowGamePlayNotification.Add(this, &LaunchNotification::OnShowGamePlayNotification);
    TimeManager::OnconsecutiveDay.Add(this, &LaunchNotification::OnconsecutiveDayEvent);
    GamePlayScreenButtons::OnGamePaused.Add(this, &LaunchNotification::OnGamePaused);
    GamePlayScreenButtons::OnGameResumed.Add(this, &LaunchNotification::ResetPlaneDistance);
    GamePlayScreenButtons::OnGameOver.Add(this, &LaunchNotification::ResetPlaneDistance);
    // After an endless game over the cards wait for the main screen's doors to open.
    MainMenu::OnBgAnimationCompleted.Add(this, &LaunchNotification::OnBgAnimationCompleted);
}

void LaunchNotification::Start() {
    if (!survivor_) return;
    // The panel and the card were hidden at creation, before any layout: their places on the
    // screen come from one layout made with them shown.
    GameObject* panel = notificationRectTransform ? notificationRectTransform->gameObject() : nullptr;
    GameObject* card = Card();
    // The alert is shown only for the measurement, so its earlier visibility is remembered and put
    // back afterwards.
    const bool alertShown = unlockAlert && unlockAlert->activeSelf();
    if (panel) panel->SetActive(true);
    if (card) unlockAlert->SetActive(true);
    Canvas::ForceUpdateCanvases();
    if (card) {
        unlockAlertActualPos = card->transform()->localPosition();
        unlockAlert->SetActive(alertShown);
    }
    if (panel) {
        acutalPos = panel->transform()->localPosition();
        // The panel waits 1.2 canvas heights up: with a height of 1000 that is y = 1200. The
        // resting place was saved one line earlier, because this overwrites it.
        panel->transform()->SetLocalPosition({acutalPos.x, 1.2f * ScreenHeight(), acutalPos.z});
        panel->SetActive(false);
    }
    outOfScreenPos = Vector3(0.f, 1.2f * ScreenHeight(), 0.f);
    DailyRewardHandler::OnRewardClosed.Add(this, &LaunchNotification::ResetCounter);
    // Room for the longest message and title, so setting them in a run allocates nothing.
    if (notificationDisText) notificationDisText->text.reserve(96);
    if (notificationTitleText) notificationTitleText->text.reserve(64);
    MakePanelModels();
}

// Fills one slot per roster entry, indexed like the roster. Slot 0, and a slot whose copy could
// not be made, stay null; OnShowGamePlayNotification then builds a model on the spot.
void LaunchNotification::MakePanelModels() {
    panelModels_.clear();
    const PlayerList* list = playerlist ? playerlist.get() : PlayerList::instance.get();
    if (!list || !notificationspawnPoint) return;
    panelModels_.resize(static_cast<std::size_t>(list->Count()));
    for (int i = 1; i < list->Count(); ++i) {  // vehicle 1 is never won
        GameObject* copy = list->CopyOf(i, nullptr);
        if (!copy) continue;
        PlaceCopy(copy, notificationspawnPoint);
        copy->SetActive(false);
        panelModels_[static_cast<std::size_t>(i)] = copy;
    }
}

// Null means there is no prepared copy for this index, whether it is out of range or its slot is
// empty.
GameObject* LaunchNotification::PanelModel(int indx) const {
    if (indx < 0 || static_cast<std::size_t>(indx) >= panelModels_.size()) return nullptr;
    return panelModels_[static_cast<std::size_t>(indx)].get();
}

// The model in the panel is either one of the prepared copies, which is only hidden so it can be
// shown again, or a one-off instance, which is destroyed. Destroying a prepared copy would leave
// its slot useless for the rest of the program.
void LaunchNotification::DropPanelModel() {
    GameObject* shown = plr.get();
    plr.reset();
    if (!shown) return;
    for (const Ref<GameObject>& kept : panelModels_)
        if (kept.get() == shown) {
            shown->SetActive(false);
            return;
        }
    Object::Destroy(shown);
}

void LaunchNotification::OnDestroy() {
    // Only the survivor subscribed, so only it has anything to remove.
    if (!survivor_) return;
    SceneManager::sceneLoaded.Remove(this, &LaunchNotification::OnSceneLoaded);
    NotificationHandler::ShowGamePlayNotification.Remove(this, &LaunchNotification::OnShowGamePlayNotification);
    TimeManager::OnconsecutiveDay.Remove(this, &LaunchNotification::OnconsecutiveDayEvent);
    GamePlayScreenButtons::OnGamePaused.Remove(this, &LaunchNotification::OnGamePaused);
    GamePlayScreenButtons::OnGameResumed.Remove(this, &LaunchNotification::ResetPlaneDistance);
    GamePlayScreenButtons::OnGameOver.Remove(this, &LaunchNotification::ResetPlaneDistance);
    MainMenu::OnBgAnimationCompleted.Remove(this, &LaunchNotification::OnBgAnimationCompleted);
    DailyRewardHandler::OnRewardClosed.Remove(this, &LaunchNotification::ResetCounter);
    // The static may already be empty or name another controller, so it is cleared only when it
    // still points here.
    if (instance.get() == this) instance.reset();
}

// The sliding part is the alert's first child. Null when the alert is unset or has no children;
// callers then skip the slide.
GameObject* LaunchNotification::Card() const {
    if (!unlockAlert || unlockAlert->transform()->childCount() == 0) return nullptr;
    return unlockAlert->transform()->GetChild(0)->gameObject();
}

float LaunchNotification::ScreenHeight() const {
    const RectTransform* root = canvas ? canvas->rectTransform() : nullptr;
    const float h = root ? root->size().y : 0.f;
    // Before the canvas has a size its height reads 0, and the screen's own height stands in so
    // that off-screen positions never collapse to 0.
    return h > 0.f ? h : static_cast<float>(Screen::height);
}

void LaunchNotification::PlaceCopy(GameObject* copy, const Ref<Transform>& spawnPoint) const {
    if (!copy || !spawnPoint) return;
    // The copy becomes a sibling of the spawn point, not its child: Awake hides the spawn points,
    // and a child would be hidden with them. Position and scale are therefore copied over by hand.
    copy->transform()->SetParent(spawnPoint->parent(), false);
    copy->transform()->SetLocalPosition(spawnPoint->localPosition());
    copy->transform()->SetLocalScale(spawnPoint->localScale());
    SetLayerRecursively(copy, Layers::Notification);
}

// keepMainScreen matters only when switching off: a notification camera on the main screen's layer
// is then left running. Switching on is unconditional.
void LaunchNotification::SwitchCamera(bool on, bool keepMainScreen) {
    Camera* cam = notificationCamera.get();
    if (!cam) return;
    // The scene's only camera draws the whole scene: switched off with the panel, it went black.
    if (!on && sceneCamera_) return;
    if (!on && keepMainScreen && cam->gameObject()->layer == Layers::MainScreen) return;
    cam->gameObject()->SetActive(on);
}

// ---------------------------------------------------------------------------------------------
// The sliding panel

void LaunchNotification::ShowDialogue(const std::string& dis) {
    // Sets the message only; callers fill in the title themselves. The tweens chain from here
    // through RetunBack to OnReturnBack: with the default durations that is 1 second in, 1 second
    // of rest and 1 second out.
    SwitchCamera(true, false);
    if (notificationDisText) notificationDisText->text = dis;
    if (!notificationRectTransform) return;
    GameObject* panel = notificationRectTransform->gameObject();
    panel->SetActive(true);
    Tween::MoveLocal(panel, acutalPos, alertLauchDur).SetEase(Ease::Linear).SetOnComplete(this, [this] {
        RetunBack();
    });
}

// The rest on screen is the delay of the outgoing tween, so no separate timer is needed.
void LaunchNotification::RetunBack() {
    if (!notificationRectTransform) return;
    Tween::MoveLocal(notificationRectTransform->gameObject(), outOfScreenPos, alertLauchDur)
        .SetEase(Ease::Linear)
        .SetDelay(stayDuration)
        .SetOnComplete(this, [this] { OnReturnBack(); });
}

void LaunchNotification::OnReturnBack() {
    Show(notificationRectTransform, false);
    // The flag is set while unlock cards are up. They use the same camera, so the returning panel
    // must not switch it off under them.
    if (!NotificationHandler::stopCheckingNotification) SwitchCamera(false, true);
    OnCompleteNotification.Invoke();
    DropPanelModel();
}

void LaunchNotification::OnShowGamePlayNotification(PlayerData* plrData, int indx) {
    if (!plrData) return;
    // The previous model goes first, since plr can hold only one and two would overlap at the
    // spawn point.
    DropPanelModel();
    if (GameObject* kept = PanelModel(indx)) {
        kept->SetActive(true);
        plr = kept;
    } else if (plrData->gameObject()->sourcePrefab()) {
        plr = Object::Instantiate(plrData->gameObject()->sourcePrefab(), nullptr);
        PlaceCopy(plr.get(), notificationspawnPoint);
    }
    if (Text* title = notificationTitleText.get()) {
        // Assign and append reuse the room reserved in Start, where building a new string could
        // allocate in the middle of a run.
        title->text.assign(plrData->playerName);
        title->text.append(" unlocked!");
    }
    ShowDialogue(UnlockDiscription::GetUnlockDis(false, plrData->_unlockType, plrData->valueToUnlock));
    Show(notificationDayText, false);
    // Queued so the vehicle can also get a card when the main screen's doors open. A load of the
    // launch scene discards this queue and rebuilds it from the stored states.
    unlockPlayerIndex.push_back(indx);
}

std::string LaunchNotification::OrdinalSuffix(int n) {
    if (n <= 0) return "";
    // The teens are tested on the last two digits before the last digit is looked at: 112 gives 12
    // and "th", while 121 gives 21, then 1, and "st".
    const int lastTwo = n % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
    switch (n % 10) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

// For example, 3 gives "3rd Consecutive Day...".
std::string LaunchNotification::DayMessage(int days) {
    return std::to_string(days) + OrdinalSuffix(days) + " Consecutive Day...";
}

void LaunchNotification::OnconsecutiveDayEvent(int days) {
    const std::string message = DayMessage(days);
    if (notificationDayText) {
        notificationDayText->text = std::to_string(days);
        Show(notificationDayText, true);
    }
    // Streak unlocks are granted whether or not the panel is free to show the message.
    CheckOnConsecutiveDay();
    NotificationHandler* tracker = NotificationHandler::instance.get();
    // The message appears only when the tracker exists and is idle at 0. Setting -1 marks the
    // panel as taken, so another day event arriving meanwhile does not restart it.
    if (tracker && tracker->isNotificationInProgress == 0) {
        tracker->isNotificationInProgress = -1;
        if (notificationTitleText) notificationTitleText->text = "DAILY STREAK";
        ShowDialogue(message);
    }
}

// Grants the vehicles whose streak condition is now met and queues their cards; outside the launch
// scene it does nothing, and the load handler there makes the same check later.
void LaunchNotification::CheckOnConsecutiveDay() {
    if (!IsTheLaunchScene(launchNotificationSceneName)) return;
    const PlayerList* list = PlayerList::instance.get();
    const int streak = PlayerPresfManager::Prefs_ConsecutiveDay();
    for (int i = 0; list && i < list->Count(); ++i) {
        const PlayerData* data = list->At(i);
        if (!data || data->_unlockType != PlayerData::Unlock_with_X_consecutive_days) continue;
        // Roster indices start at 0 and stored states at 1, hence i + 1. The "less than" test
        // skips vehicles already won, so none is granted twice. With a streak of 3, a vehicle
        // asking for 3 days qualifies and one asking for 5 does not.
        if (PlayerPresfManager::StatsOf(i + 1) < PlayerStatsEnum::unlockedFromGamePlay &&
            streak >= data->valueToUnlock) {
            PlayerPresfManager::Prefs_SetPlayerStats(i + 1, PlayerStatsEnum::unlockedFromGamePlay);
            unlockPlayerIndex.push_back(i);
        }
    }
    if (!GameOverUi::instance) LaunchUnlockAlert();
}

// ---------------------------------------------------------------------------------------------
// The unlock cards

void LaunchNotification::LaunchUnlockAlert() {
    // One card at a time: a call made while a card is open is ignored, and DisableUnlockAlert
    // moves the sequence on instead.
    if (isUnlockAlertInProgess == 1) return;
    isUnlockAlertInProgess = 1;
    OnLaunchUnlockAlert.Invoke();
    SwitchCamera(true, false);
    // Stays set for the whole sequence, and also keeps OnReturnBack from switching off the camera
    // the cards need.
    NotificationHandler::stopCheckingNotification = true;
    if (plrUnlockAlert) Object::Destroy(plrUnlockAlert.get());

    const PlayerList* list = PlayerList::instance.get();
    // Each call presents at most one card and returns. With a queue of {2, 5}, the first call
    // shows 2 and leaves displayCount at 1; closing it calls again and shows 5; closing that finds
    // 2 of 2 shown and ends the sequence.
    while (displayCount < static_cast<int>(unlockPlayerIndex.size())) {
        const int idx = unlockPlayerIndex[static_cast<std::size_t>(displayCount)];
        PlayerData* data = list ? list->At(idx) : nullptr;
        if (!data) {
            ++displayCount;  // an index the roster does not have: nothing to present
            continue;
        }
        if (name_unlockAler_Text) name_unlockAler_Text->text = data->playerName;
        // Stored as soon as the card appears, so the next load of the launch scene, which collects
        // only unlockedFromGamePlay, does not queue this vehicle again.
        PlayerPresfManager::Prefs_SetPlayerStats(idx + 1, PlayerStatsEnum::displayedUnlockedAlert);
        Show(unlockAlert, true);
        if (GameObject* card = Card()) {
            Tween::Cancel(card);
            // The card enters from below, at minus 1.2 heights, and on closing leaves through the
            // top.
            card->transform()->SetLocalPosition({0.f, -1.2f * ScreenHeight(), 0.f});
            Tween::MoveLocal(card, unlockAlertActualPos, 0.2f).SetEase(Ease::Linear);
        }
        if (unlockAlertDisText)
            unlockAlertDisText->text = UnlockDiscription::GetUnlockDis(false, data->_unlockType, data->valueToUnlock);
        if (data->gameObject()->sourcePrefab()) {
            plrUnlockAlert = Object::Instantiate(data->gameObject()->sourcePrefab(), nullptr);
            PlaceCopy(plrUnlockAlert.get(), unlockSpawnPoint);
        }
        ++displayCount;
        return;
    }
    // Reached when nothing is left to present, including an empty queue: the state is reset so a
    // later call can start a new sequence.
    unlockPlayerIndex.clear();
    displayCount = 0;
    NotificationHandler::stopCheckingNotification = false;
    if (plrUnlockAlert) Object::Destroy(plrUnlockAlert.get());
    isUnlockAlertInProgess = 0;
}

void LaunchNotification::DeactiveUnlockAlert() {
    GameObject* card = Card();
    // Without a card there is no slide whose end could finish the closing, so it is finished
    // directly.
    if (!card) {
        DisableUnlockAlert();
        return;
    }
    // The close button can be pressed while the card is still sliding in; the old tween would pull
    // against the new one.
    Tween::Cancel(card);
    Tween::MoveLocal(card, outOfScreenPos, 0.2f).SetEase(Ease::Linear).SetOnComplete(this, [this] {
        DisableUnlockAlert();
    });
}

void LaunchNotification::DisableUnlockAlert() {
    // Must be cleared before the next card is requested, because LaunchUnlockAlert returns at once
    // while it is 1.
    isUnlockAlertInProgess = 0;
    Show(unlockAlert, false);
    if (displayCount < static_cast<int>(unlockPlayerIndex.size())) {
        LaunchUnlockAlert();
        return;
    }
    SwitchCamera(false, true);
    unlockPlayerIndex.clear();
    displayCount = 0;
    NotificationHandler::stopCheckingNotification = false;
    if (plrUnlockAlert) Object::Destroy(plrUnlockAlert.get());
    // Runs only after the last card of a sequence, and only for a best endless score of 6 or more.
    if (GameStatistics::endlessHighestScore > 5) {
        VessaBridge::LaunchAdInterstitial();
        Debug::Log("ad.....");
    }
}

// ---------------------------------------------------------------------------------------------
// Scene loads and the rest

void LaunchNotification::HideCardOnLoad() {
    // A card left on screen by a scene change would keep every later alert out for the rest of
    // the program: it goes, and the sequence starts afresh where the scene asks for it.
    if (GameObject* card = Card()) Tween::Cancel(card);
    Show(unlockAlert, false);
    if (plrUnlockAlert) Object::Destroy(plrUnlockAlert.get());
    isUnlockAlertInProgess = 0;
}

// Picks the camera for the panel and cards after a load, and points the canvas at it. If several
// cameras are on a matching layer, the last one found is used.
void LaunchNotification::FindCameras() {
    const std::vector<Camera*> cams = Camera::All();
    const bool only = cams.size() == 1 && cams.front() && !cams.front()->gameObject()->IsDestroyPending();
    sceneCamera_ = false;
    for (Camera* cam : cams) {
        // Cameras of objects about to be destroyed can still be listed; binding the canvas to one
        // would leave it without a camera soon after.
        if (!cam || cam->gameObject()->IsDestroyPending()) continue;
        const int layer = cam->gameObject()->layer;
        if (layer != Layers::Notification && layer != Layers::MainScreen) continue;
        if (canvas) canvas->worldCamera = cam;
        notificationCamera = cam;
        // A scene's only camera moved to the layer at an earlier load (an additive one) stays on.
        if (layer != Layers::MainScreen && !only) cam->gameObject()->SetActive(false);
    }
    if (only) {
        if (canvas) canvas->worldCamera = cams.front();
        // A lone camera may be on neither layer, so it is adopted and its objects moved to the
        // notification layer, where the copied models are. sceneCamera_ then stops SwitchCamera
        // from turning it off.
        SetLayerRecursively(cams.front()->gameObject(), Layers::Notification);
        notificationCamera = cams.front();
        sceneCamera_ = true;
    }
}

// Order matters: the old card is cleared first, or its in-progress flag would block
// LaunchUnlockAlert below, and the camera is found before anything tries to switch it on.
void LaunchNotification::OnSceneLoaded(Scene, LoadSceneMode) {
    ResetPlaneDistance();
    displayCount = 0;
    HideCardOnLoad();
    FindCameras();
    // A panel still carrying a model is stopped and parked above the screen again, ready for the
    // next ShowDialogue.
    if (plr) {
        if (notificationRectTransform) {
            GameObject* panel = notificationRectTransform->gameObject();
            Tween::Cancel(panel);
            panel->transform()->SetLocalPosition({acutalPos.x, 1.2f * ScreenHeight(), acutalPos.z});
            panel->SetActive(false);
        }
        DropPanelModel();
    }
    // Other scenes keep the queue as it is; only the launch scene counts an entry and rebuilds it.
    if (!IsTheLaunchScene(launchNotificationSceneName)) return;
    ++countMainScreenEntry;
    unlockPlayerIndex.clear();
    const PlayerList* list = PlayerList::instance.get();
    const int streak = PlayerPresfManager::Prefs_ConsecutiveDay();
    for (int i = 0; list && i < list->Count(); ++i) {
        const PlayerData* data = list->At(i);
        if (!data) continue;
        // Streak vehicles are promoted first, so the test after it picks them up in the same pass,
        // together with those won in earlier runs whose card has not been shown.
        if (data->_unlockType == PlayerData::Unlock_with_X_consecutive_days &&
            PlayerPresfManager::StatsOf(i + 1) < PlayerStatsEnum::unlockedFromGamePlay && streak >= data->valueToUnlock)
            PlayerPresfManager::Prefs_SetPlayerStats(i + 1, PlayerStatsEnum::unlockedFromGamePlay);
        if (PlayerPresfManager::StatsOf(i + 1) == PlayerStatsEnum::unlockedFromGamePlay) unlockPlayerIndex.push_back(i);
    }
    if (!GameOverUi::instance) {
        LaunchUnlockAlert();
        checkRewardAlert();
    }
}

void LaunchNotification::checkRewardAlert() {
    // The reward panel waits while cards are queued, and never opens on the first entry: a count
    // of 1 is not enough, 2 is. ResetCounter returns the count to 0, so two more entries are
    // needed after the reward panel closes.
    if (unlockPlayerIndex.empty() && countMainScreenEntry > 1) LaunchRewardAlert.Invoke();
}

void LaunchNotification::ResetCounter() { countMainScreenEntry = 0; }

void LaunchNotification::OnBgAnimationCompleted() {
    LaunchUnlockAlert();
    checkRewardAlert();
    Debug::Log("L.....");
    // With cards queued, the ad is left to DisableUnlockAlert after the last one, so it does not
    // cover them.
    if (unlockPlayerIndex.empty() && GameStatistics::endlessHighestScore > 5) VessaBridge::LaunchAdInterstitial();
}

void LaunchNotification::OnGamePaused() {
    if (canvas) canvas->planeDistance = 0.f;
}

void LaunchNotification::ResetPlaneDistance() {
    if (canvas) canvas->planeDistance = actualPlaneDistance;
}

void LaunchNotification::ResetStatics() {
    // Static members outlive the object, so they are emptied by hand. Clearing the events drops
    // their subscribers too, who must subscribe again to hear them.
    instance.reset();
    OnCompleteNotification.Clear();
    OnLaunchUnlockAlert.Clear();
    LaunchRewardAlert.Clear();
    displayCount = 0;
    countMainScreenEntry = 0;
}
