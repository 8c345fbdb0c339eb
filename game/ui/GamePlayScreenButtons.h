#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathTypes.h"

class GameObject;
class Image;
class RawImage;
class Text;
class Texture2D;
class Transform;

// The run display: score, lives, the turns bar, the pause button and every window that can cover
// them (pause, game over, crash, win, mission failed, the upgrade screen, the watch-video alert).
// Windows are scene objects shown by activating them.
class GamePlayScreenButtons : public Component {
public:
    static Ref<GamePlayScreenButtons> instance;
    static Event<> OnGamePaused;
    static Event<> OnGameResumed;
    static Event<> OnGameOver;
    // Fill of the turns bar; outlives the scene so a continued run keeps it.
    static float barValue;

    // Windows.
    Ref<GameObject> GameWindow;
    Ref<GameObject> PauseWindow;
    Ref<GameObject> GameOverWindow;
    Ref<GameObject> GameCrashWindow;
    Ref<GameObject> GameWinWindow;
    Ref<GameObject> GameUpgradeScreen;
    Ref<GameObject> WatchVideoAlertMain;
    Ref<GameObject> GameMissionFailedWindow;
    Ref<GameObject> GameWinText;
    Ref<GameObject> CommonWindow;
    Ref<GameObject> alert;  // the reward-failure alert

    // In-run display.
    Ref<Text> ScoreText;
    Ref<Text> Complement_PopupText;
    Ref<Transform> FillingBar_ScoreMultiplier;  // its vertical scale is the multiplier bar's fill
    Ref<GameObject> scoreParent;
    bool show_Score_Flag = true;
    Ref<RawImage> scoreUnitIcon;
    Ref<Image> fillingBar;  // the turns bar
    float minTurns = 1.f;
    float maxTurns = 7.f;
    Ref<RawImage> Life0, Life1, Life2, Life3;

    // Upgrade screen.
    Ref<Transform> UpgradeScore_FillBar;
    Ref<Text> FromStage_Text;
    Ref<Text> ToStage_Text;
    Ref<Text> StageComplete_Text_Second;
    Vector3 fBar{1.f, 1.f, 1.f};

    bool isGameContinueAfterRewarded = false;

    // "Get ready": a short count in the middle of the screen before the car moves, after RESUME
    // and at the start of a next stage or a continued run, so a run never sets off into a corner
    // the player could not see coming.
    Ref<Text> getReadyText;
    static constexpr float kGetReadyStep = 0.35f;  // real seconds each of "3", "2", "1" shows
    static constexpr float kGoSeconds = 0.4f;      // "GO!" stays while the car sets off
    // Set by NEXT STAGE: the stage it loads starts with the count.
    static bool getReadyOnStart;
    // The count is on and the car waits.
    bool GettingReady() const { return holding_; }

    // Button handlers.
    void PauseLevel();
    void Pause_Endless_Level();
    void Continue_Level();
    void Retry_Level();
    void Restart_Level();
    void Restart_Endless_Level();
    void Next_Level();
    void Skip_Level();
    void GoToMainMenu();
    void playNextLevelButtonListner();
    void ContinueDrift();
    void CancelWatchVideo();
    void RewardFailalert(bool toogle);
    // The watch-video alert's "watch" button: asks the service hub for a rewarded video.
    void WatchRewardedVideo();

    // Pauses as the pause button does, only while a run is playing: not during a crash or the
    // stage end, not over an open window or the help's early-release alert. The keys (Esc, P)
    // and the window losing focus pause through it.
    bool CanPauseNow() const;
    void PauseNow();

    // Called by the run managers and the car.
    void GameOverScreen();
    void GameWinScreen(float delay);
    void MissionFailScreen();
    void GameUpgradeMainScreen();
    void WatchVideo();
    void setScoreUnitIconTexture(const std::shared_ptr<Texture2D>& texture);
    Routine updateFillingBar_UpgradeScore(float prevScore, float currentValue, float requiredValue);
    void UpdateScore(float val);
    void OnContinueAfterRewarded();
    // A rewarded video has closed: while the offer is up, the car takes its outcome.
    void OnRewardedVideoClosed();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    static void ResetStatics();

private:
    Routine Paused_Delay();
    Routine GameWinAfterDelay(float delay);
    void ReloadActiveScene();
    void StartGetReady(bool resume);
    void StopGetReady();
    Routine GetReady(bool resume);

    Coroutine getReady_;
    bool holding_ = false;
};
