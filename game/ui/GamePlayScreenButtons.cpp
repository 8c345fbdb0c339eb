/*
 * Switches the windows of a run by activating scene objects, and holds the run while it is paused.
 * A button, a key or a lost focus ends in PauseLevel or Pause_Endless_Level; Continue_Level then
 * starts the GetReady count, whose end raises OnGameResumed and, a moment later, clears the
 * manager's isPaused. Awake must subscribe before Start, because Start reads the flag that the
 * car's continue event sets. barValue and getReadyOnStart are static, so they carry over a scene
 * load.
 */
#include "game/ui/GamePlayScreenButtons.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameManager.h"
#include "game/core/TimeScale.h"
#include "game/progression/LaunchNotification.h"
#include "game/progression/NotificationHandler.h"
#include "game/services/LocalAdManager.h"
#include "game/services/VessaBridge.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/vehicle/CarController.h"

Ref<GamePlayScreenButtons> GamePlayScreenButtons::instance;
Event<> GamePlayScreenButtons::OnGamePaused;
Event<> GamePlayScreenButtons::OnGameResumed;
Event<> GamePlayScreenButtons::OnGameOver;
float GamePlayScreenButtons::barValue = 0.f;
bool GamePlayScreenButtons::getReadyOnStart = false;

namespace {
void PauseMusic() { SoundManager::pauseMusic(); }
void ResumeMusic() { SoundManager::resumeMusic(); }
void ContinueCarDrift(CarController* car) {
    if (car) car->ContinueDrift();
}
void StartCarGameOver(Component& runner, CarController* car) {
    if (car) runner.StartCoroutine(car->GameOverAfterDelay(false));
}
void TrackUnlocksNow() {
    if (NotificationHandler* tracker = NotificationHandler::instance.get()) tracker->ImediateTrackStatus();
}
void LaunchUnlockAlert() {
    if (LaunchNotification* notifications = LaunchNotification::instance.get()) notifications->LaunchUnlockAlert();
}

void Show(const Ref<GameObject>& window, bool on) {
    if (window) window->SetActive(on);
}
// A window left active under an inactive parent counts as hidden, and so does one that is not set.
bool Shown(const Ref<GameObject>& window) { return window && window->activeInHierarchy(); }
void ButtonSound() { SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS); }

// Without a run manager the run counts as endless, so pausing and the end windows take their
// endless branch.
SceneType RunSceneType() {
    const GameManager* gm = GameManager::instance.get();
    return gm ? gm->sceneType : SceneType::Endless;
}
const char* SceneTypeName(SceneType t) {
    switch (t) {
        case SceneType::Endless:
            return "Endless";
        case SceneType::Mission:
            return "Mission";
        case SceneType::Tutorial:
            return "Tutorial";
    }
    return "Endless";
}
void SetPaused(bool paused) {
    if (GameManager* gm = GameManager::instance.get()) gm->isPaused = paused;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle

void GamePlayScreenButtons::Awake() {
    instance = this;
    // The car raises this while it is created in a continued run, before this display starts.
    CarController::OnContinueAfterRewarded.Add(this, &GamePlayScreenButtons::OnContinueAfterRewarded);
    LocalAdManager::OnRewardedVideoAdClosed.Add(this, &GamePlayScreenButtons::OnRewardedVideoClosed);
    Show(alert, false);
}

void GamePlayScreenButtons::OnDestroy() {
    CarController::OnContinueAfterRewarded.Remove(this, &GamePlayScreenButtons::OnContinueAfterRewarded);
    LocalAdManager::OnRewardedVideoAdClosed.Remove(this, &GamePlayScreenButtons::OnRewardedVideoClosed);
    // A newer display may already have put itself in instance in its Awake; clearing it here would
    // lose that one.
    if (instance.get() == this) instance.reset();
}

void GamePlayScreenButtons::OnContinueAfterRewarded() { isGameContinueAfterRewarded = true; }

void GamePlayScreenButtons::Start() {
    // A continued run keeps the corners already counted; any other start begins with an empty bar.
    if (!isGameContinueAfterRewarded) barValue = 0.f;
    if (fillingBar) fillingBar->fillAmount = std::clamp(barValue, 0.f, 1.f);

    Show(GameWindow, true);
    for (const Ref<GameObject>* w : {&PauseWindow, &GameOverWindow, &GameCrashWindow, &GameWinWindow, &CommonWindow,
                                     &GameMissionFailedWindow, &GameUpgradeScreen, &WatchVideoAlertMain})
        Show(*w, false);

    if (RunSceneType() == SceneType::Mission && !show_Score_Flag) Show(scoreParent, false);
    minTurns = 1.f;
    if (FromStage_Text) FromStage_Text->text = std::to_string(UpgradeScore_Manager::stage_Index);
    if (ToStage_Text) ToStage_Text->text = std::to_string(UpgradeScore_Manager::stage_Index + 1);

    if (getReadyText) getReadyText->gameObject()->SetActive(false);
    const bool getReady = getReadyOnStart || isGameContinueAfterRewarded;
    getReadyOnStart = false;
    if (!getReady) return;
    // The car is made before the display starts and waits for the count by its state.
    if (CarController* car = CarController::instance.get()) car->state = CarState::none;
    // False makes the end of the count release the car from CarState::none instead of raising
    // OnGameResumed.
    StartGetReady(false);
}

// Esc and P pause a playing run and resume a paused one, as the pause button and RESUME do.
void GamePlayScreenButtons::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape) && !Input::GetKeyDown(KeyCode::P)) return;
    // While the count after RESUME runs, the pause window is already hidden, so a key press pauses
    // again.
    if (Shown(PauseWindow))
        Continue_Level();
    else
        PauseNow();
}

// A run must not drive on behind another window or in the background.
void GamePlayScreenButtons::OnApplicationFocus(bool focused) {
    if (!focused) PauseNow();
}
void GamePlayScreenButtons::OnApplicationPause(bool paused) {
    if (paused) PauseNow();
}

// The car flags each corner of an endless stage; the bar takes one seventh per corner.
void GamePlayScreenButtons::FixedUpdate() {
    if (!CarController::turnsFillBar) return;
    CarController::turnsFillBar = false;
    maxTurns = static_cast<float>(ConstantVariables::TOTAL_TURN_TO_COMPLETE_LEVEL);
    // With 7 corners to a stage and minTurns at 1, three corners bring barValue to about 0.43.
    // barValue itself is not capped; the clamp applies to the shown fill.
    barValue += minTurns / maxTurns;
    if (fillingBar) fillingBar->fillAmount = std::clamp(barValue, 0.f, 1.f);
}

// ---------------------------------------------------------------------------------------------
// Buttons

bool GamePlayScreenButtons::CanPauseNow() const {
    // The end screens and both pause methods hide GameWindow, so this test also stops a second
    // pause; the list below covers what can stand over a visible GameWindow.
    if (!Shown(GameWindow)) return false;
    for (const Ref<GameObject>* w :
         {&PauseWindow, &GameOverWindow, &GameCrashWindow, &GameWinWindow, &GameUpgradeScreen, &WatchVideoAlertMain,
          &GameMissionFailedWindow, &GameWinText, &alert})
        if (Shown(*w)) return false;
    if (VessaBridge::isCrashed != 0 || CarController::levelCompleted_Flag) return false;
    const CarController* car = CarController::instance.get();
    if (car && (car->crashed || car->die_Checker)) return false;
    // The help's alert has stopped the car itself and goes on with the drift from its own button.
    return !(car && car->gamePlayAlert && car->gamePlayAlert->gameObject()->activeInHierarchy());
}

void GamePlayScreenButtons::PauseNow() {
    if (!CanPauseNow()) return;
    if (RunSceneType() == SceneType::Endless)
        Pause_Endless_Level();
    else
        PauseLevel();
}

void GamePlayScreenButtons::PauseLevel() {
    // A count still running after a resume would raise OnGameResumed behind the pause window, so
    // it is stopped first.
    StopGetReady();
    ButtonSound();
    PauseMusic();
    Show(GameWindow, false);
    Show(PauseWindow, true);
    SetPaused(true);
    // Raised last, so listeners find isPaused set and the windows already switched.
    OnGamePaused.Invoke();
}

void GamePlayScreenButtons::Pause_Endless_Level() {
    // A crash being handled or a finished stage owns the screen: the pause button does nothing.
    if (VessaBridge::isCrashed != 0 || CarController::levelCompleted_Flag) return;
    StopGetReady();
    SetPaused(true);
    ButtonSound();
    PauseMusic();
    Show(GameWindow, false);
    Show(PauseWindow, true);
    OnGamePaused.Invoke();
    VessaBridge::LaunchAdInterstitial();
}

void GamePlayScreenButtons::Continue_Level() {
    ButtonSound();
    TimeScale::Ask(TimeRequest::Normal);
    ResumeMusic();
    // isPaused stays true through the count and is cleared in Paused_Delay, so a visible run
    // window does not yet mean that the run goes on.
    Show(GameWindow, true);
    Show(PauseWindow, false);
    // The run goes on (Paused_Delay, OnGameResumed) when the count is over.
    StartGetReady(true);
}

void GamePlayScreenButtons::StartGetReady(bool resume) {
    StopGetReady();
    getReady_ = StartCoroutine(GetReady(resume));
}

void GamePlayScreenButtons::StopGetReady() {
    if (getReady_.IsRunning()) StopCoroutine(getReady_);
    // A stopped coroutine does not reach its own last lines, so the flag and the text are put
    // right here; this also removes a GO! still on screen.
    holding_ = false;
    if (getReadyText) getReadyText->gameObject()->SetActive(false);
}

// Counts in real time, so it reads the same whatever the time scale was left at.
Routine GamePlayScreenButtons::GetReady(bool resume) {
    holding_ = true;
    static constexpr const char* kCount[] = {"3", "2", "1"};
    constexpr int kSteps = 3;
    if (getReadyText) getReadyText->gameObject()->SetActive(true);
    float t = 0.f;
    while (t < kGetReadyStep * kSteps) {
        // The three steps take 1.05 s in all. At t = 0.8 the step is 2, which shows "1"; the
        // minimum keeps rounding near the end from reaching past the array.
        const int step = std::min(kSteps - 1, static_cast<int>(t / kGetReadyStep));
        if (Text* text = getReadyText.get()) {
            if (text->text != kCount[step]) text->text = kCount[step];
            // Each number lands big and settles, so the change catches the eye.
            const float fresh = 1.f - std::min(1.f, (t - static_cast<float>(step) * kGetReadyStep) / 0.15f);
            // fresh falls from 1 to 0 in the first 0.15 s of a number, so the scale eases from
            // 1.35 to 1; after 0.075 s it is about 1.09.
            text->transform()->SetLocalScale(Vector3(1.f + 0.35f * fresh * fresh));
        }
        co_await NextFrame{};
        t += Time::unscaledDeltaTime;
    }
    // Cleared before the event, so listeners of OnGameResumed see GettingReady as false.
    holding_ = false;
    if (resume) {
        // isPaused is cleared 0.3 s after this start, so listeners of the event below still find
        // the run marked as paused.
        StartCoroutine(Paused_Delay());
        OnGameResumed.Invoke();
    } else if (CarController* car = CarController::instance.get(); car && car->state == CarState::none) {
        // The car sets off only if it still waits in none; a state it took during the count is
        // left alone.
        car->state = CarState::MoveForward;
    }
    if (Text* text = getReadyText.get()) {
        text->text = "GO!";
        text->transform()->SetLocalScale(Vector3(1.f));
    }
    co_await WaitForSecondsRealtime{kGoSeconds};
    if (getReadyText) getReadyText->gameObject()->SetActive(false);
}

// The release that closed the pause must not reach the car as a tap: stay paused a moment.
Routine GamePlayScreenButtons::Paused_Delay() {
    co_await WaitForSeconds{0.3f};
    SetPaused(false);
}

void GamePlayScreenButtons::ReloadActiveScene() {
    StartCoroutine(Paused_Delay());
    ButtonSound();
    // The reloaded display starts with isGameContinueAfterRewarded false, so its Start empties the
    // turns bar unless the car raises the continue event first.
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}

void GamePlayScreenButtons::Retry_Level() { ReloadActiveScene(); }
void GamePlayScreenButtons::Restart_Level() { ReloadActiveScene(); }
void GamePlayScreenButtons::Restart_Endless_Level() { ReloadActiveScene(); }

void GamePlayScreenButtons::Next_Level() {
    ButtonSound();
    SceneManager::LoadScene(ConstantVariables::LevelScene_Name);
}

void GamePlayScreenButtons::Skip_Level() { Next_Level(); }

void GamePlayScreenButtons::GoToMainMenu() {
    // Asked for before leaving, so that a time scale changed during the run does not follow the
    // player to the main screen.
    TimeScale::Ask(TimeRequest::Normal);
    ButtonSound();
    SceneManager::LoadScene(ConstantVariables::MainScene_Name);
}

void GamePlayScreenButtons::playNextLevelButtonListner() {
    CarController::watchVideo_Only_One_Time = true;
    getReadyOnStart = true;
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

void GamePlayScreenButtons::ContinueDrift() { ContinueCarDrift(CarController::instance.get()); }

void GamePlayScreenButtons::CancelWatchVideo() {
    Show(WatchVideoAlertMain, false);
    Debug::Log("CancelWatchVideo");
    StartCarGameOver(*this, CarController::instance.get());
    const GameManager* gm = GameManager::instance.get();
    // The run manager's display is preferred; this one serves when there is no manager or it has
    // none set.
    GamePlayScreenButtons* display = gm && gm->gpScreenButtons ? gm->gpScreenButtons.get() : this;
    Show(display->GameWindow, true);
}

void GamePlayScreenButtons::RewardFailalert(bool toogle) { Show(alert, toogle); }

void GamePlayScreenButtons::WatchRewardedVideo() {
    ButtonSound();
    // Without a video ready the request only loads one: say so, and the player may try again.
    if (!LocalAdManager::RewardVideoReady()) RewardFailalert(true);
    VessaBridge::LaunchRewardVideoAd();
}

void GamePlayScreenButtons::OnRewardedVideoClosed() {
    // A video closed while the offer is not up is ignored, so the car takes no outcome from it.
    if (!WatchVideoAlertMain || !WatchVideoAlertMain->activeSelf()) return;
    if (CarController* car = CarController::instance.get()) car->OnRewarded();
}

// ---------------------------------------------------------------------------------------------
// Ends of a run

void GamePlayScreenButtons::GameOverScreen() {
    TrackUnlocksNow();
    Show(GameWindow, false);
    const SceneType type = RunSceneType();
    Show(type == SceneType::Endless ? GameOverWindow : GameCrashWindow, true);
    // Listeners are told before the load is asked for, while this scene's objects are still there.
    OnGameOver.Invoke();
    SceneManager::LoadScene("MainScreen");
    Debug::Log(std::string("GameOver ") + SceneTypeName(type));
}

void GamePlayScreenButtons::GameWinScreen(float delay) {
    Show(GameWindow, false);
    Show(GameWinText, true);
    StartCoroutine(GameWinAfterDelay(delay));
}

Routine GamePlayScreenButtons::GameWinAfterDelay(float delay) {
    TrackUnlocksNow();
    co_await WaitForSeconds{delay};
    Show(GameWinWindow, true);
    LaunchUnlockAlert();
    VessaBridge::LaunchAdInterstitial();
    PauseMusic();
    Debug::Log("Win******");
}

void GamePlayScreenButtons::MissionFailScreen() {
    Show(GameWindow, false);
    Show(GameMissionFailedWindow, true);
}

void GamePlayScreenButtons::GameUpgradeMainScreen() {
    Show(GameWindow, false);
    if (Complement_PopupText) Complement_PopupText->gameObject()->SetActive(false);
    // In a mission or tutorial the call ends here, with just the run display and the popup hidden.
    if (RunSceneType() != SceneType::Endless) return;
    Show(GameUpgradeScreen, true);
    Show(GameOverWindow, false);
    VessaBridge::LaunchAdInterstitial();
    PauseMusic();
    Debug::Log("SoundPaused.....");
}

void GamePlayScreenButtons::WatchVideo() {
    Show(GameWindow, false);
    switch (RunSceneType()) {
        case SceneType::Endless:
            Show(WatchVideoAlertMain, true);
            Show(GameOverWindow, false);
            break;
        case SceneType::Mission:
            Show(WatchVideoAlertMain, true);
            Show(GameCrashWindow, false);
            break;
        // A tutorial gets no offer, though its run display is hidden all the same.
        case SceneType::Tutorial:
            break;
    }
}

void GamePlayScreenButtons::setScoreUnitIconTexture(const std::shared_ptr<Texture2D>& texture) {
    // A null texture keeps the icon already shown.
    if (scoreUnitIcon && texture) scoreUnitIcon->texture = texture;
}

// ---------------------------------------------------------------------------------------------
// Upgrade bar

Routine GamePlayScreenButtons::updateFillingBar_UpgradeScore(float prevScore, float currentValue, float requiredValue) {
    if (!UpgradeScore_FillBar) co_return;
    // Written as a negated test so that NaN is refused along with 0 and negative values, none of
    // which may reach the divisions below.
    if (!(requiredValue > 0.f)) {
        Debug::LogWarning("The upgrade bar needs a required value above 0, got " + std::to_string(requiredValue));
        co_return;
    }
    fBar = UpgradeScore_FillBar->localScale();
    const float from = prevScore / requiredValue;
    // currentValue is the gain, not the new total: with 30 before, 20 gained and 100 required, the
    // bar runs from 0.3 to 0.5. Nothing caps the result at 1.
    const float to = from + currentValue / requiredValue;
    UpgradeScore_FillBar->SetLocalScale({from, fBar.y, fBar.z});
    // Without a gain there is no tween, no sound and no wait; the bar is set straight to its end.
    if (currentValue > 0.f) {
        // The callback runs over later frames, when the display may be gone, so it holds a Ref and
        // checks it at each step.
        Ref<GamePlayScreenButtons> self = this;
        Tween::Value(gameObject(), from, to, 1.f, [self](float v) {
            if (self) self->UpdateScore(v);
        }).SetEase(Ease::Linear);
        // Matches the tween's one second; the end value is then written whatever the last step
        // was, if the bar still exists.
        co_await WaitForSeconds{1.f};
    }
    if (UpgradeScore_FillBar) UpgradeScore_FillBar->SetLocalScale({to, fBar.y, fBar.z});
}

void GamePlayScreenButtons::UpdateScore(float val) {
    // The sound is asked for at each step of the tween, even when the bar is missing.
    SoundManager::PlaySfx(SoundManager::SOUND_UPGRADE_BAR);
    if (UpgradeScore_FillBar) UpgradeScore_FillBar->SetLocalScale({fBar.x * val, fBar.y, fBar.z});
}

// Clears state that outlives a scene; handlers left in the events would otherwise still be called
// afterwards.
void GamePlayScreenButtons::ResetStatics() {
    instance.reset();
    barValue = 0.f;
    getReadyOnStart = false;
    OnGamePaused.Clear();
    OnGameResumed.Clear();
    OnGameOver.Clear();
}
