#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Prefab.h"
#include "game/vehicle/CarInfo.h"

class Collider;
class TrackManager;
class Skidmark;
class ParticleSystem;
class Transform;
class GameObject;
class Rigidbody;

enum class CarState { MoveForward = 0, Drifting = 1, none = 2, continueDrift = 3 };

// The car: drives itself along the track's headings, drifts while the pointer is held and
// completes the turn on release; reacts to the tagged volumes it meets.
// One class over several sources, by subject: CarController.cpp (creation, motion, drift, corner
// volumes), CarControllerContacts.cpp (the contact table and the help's volumes),
// CarControllerLives.cpp, CarControllerCrash.cpp (game over, crash scene, continue) and
// CarControllerStageEnd.cpp.
class CarController : public Component {
public:
    static Ref<CarController> instance;
    static Ref<GameObject> car;      // the model made at start
    static Ref<TrackManager> track;  // set by the track generator
    static int direction;            // +1 right, -1 left

    // Motion.
    Ref<Transform> trans;
    std::shared_ptr<CarInfo> carInfo = std::make_shared<CarInfo>();
    CarState state = CarState::MoveForward;
    Vector3 currDirection{0, 0, 1};
    Vector3 nextDirection{0, 0, 1};
    Quaternion targetBodyRotation{1, 0, 0, 0};
    Quaternion targetFLRotation{1, 0, 0, 0};
    Quaternion targetFRRotation{1, 0, 0, 0};
    float carRotationSpeed = 360.f;
    float currentSpeed = 0.f;
    int START_SPEED = 30, MAX_SPEED = 100, SPEED_UP_VALUE = 5;
    float driftTimeScale = 0.5f;
    bool cornerPassed = true;
    bool insideCorner = false;
    bool isTouch_Release = false;
    float roadCenter = 0.f;
    bool hold_NotJustTap = false;
    Coroutine tapDelayCoroutine;
    bool isDrifting = false;
    bool crashed = false;
    Ref<Transform> FLWheel, FRWheel, RLWheel, RRWheel;
    Ref<Transform> visualWheels[4];
    std::vector<Ref<Skidmark>> skids;
    std::vector<Ref<ParticleSystem>> smoke;
    Prefab smokeParticle;
    int perfectDriftCount = 0;

    // Hold help.
    int stopFlag = 0;
    Ref<Transform> gamePlayAlert;
    // Freezes the car at the release point: the drift stops it where its centre reaches the
    // corner's centre line across the road, so that a release there turns it onto the middle of
    // the new road whatever the frame rate (a delay after the volume stopped it later at a low one).
    void StopPlayerMoving();
    bool stopAtReleasePoint = false;  // the freeze is waiting for the car to reach the line
    // The early-release alert's continue button: the drift goes on without a new press.
    void ContinueDrift();

    // Contacts, lives and crash.
    Ref<GameObject> hitEffect;
    Prefab Player_BlastEffect, barrel_BlastEffect, barricade_Explosion, crashBike;
    int totalHitCount = 0;
    bool collidedFlag = false;
    bool die_Checker = false;
    bool no_LifeDead = false;
    bool only_Once_Flag = true;
    bool tmp = true;
    bool gameOver = false;
    int RoadBlocker_Range_Direction = 1;
    int PerfectlaneFlag = 0;  // 1 from a perfect drift until the car leaves that corner
    static bool mission_Accomplished;
    static bool levelCompleted_Flag;
    static int totalTurns;
    static bool turnsFillBar;
    static bool isContinue;
    static bool watchVideo_Only_One_Time;  // the screens set it when a run moves on; nothing reads it yet
    // The continue after a rewarded video has been offered in this run (once per run).
    static bool continueOffered;
    static Event<> OnContinueAfterRewarded;
    Ref<Transform> BackgroundPlane;  // follows the car over "GroundBoundary" volumes

    void LifeHandler();
    // Wrecked, thrown or handed over to the end of the run: nothing of the road counts any more.
    bool Wrecked() const;
    void ContinueHandler();
    Routine GameOverAfterDelay(bool shakeAfterDelay);
    void CrashEffect();
    Routine WatchVideoAlert(bool shakeAfterDelay);
    void OnRewarded();
    bool CanOfferContinue() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void GetDirections();
    void MoveForward();
    void Drift();
    void Skidmarks(bool on);
    void TurnSmoke(bool on);
    void SmokeBasedOnSpeed();
    Routine enable_hold_NotJustTap();
    // Back to full speed after a drift, in steps (the time-scale owner runs them).
    void SetTimeScale();

    void OnHold();
    void OnGamePaused();
    void OnResume();

    // Per tag, one handler each.
    void OnCornerEnter(Collider& corner);
    void OnCornerExit(Collider& corner);
    void OnCornerPassedExit(Collider& volume);
    void OnPerfectlaneEnter(Collider& lane);
    void OnFinishTriggerEnter(Collider& finish);
    void OnFallingContainerEnter(Collider& container);
    void OnOpeningGateEnter(Collider& gate);
    void OnContainerEnter(Collider& container);
    void OnStaticContainerEnter(Collider& container);
    void OnRoadBlockerEnter(Collider& cone);
    void OnOilBarrelEnter(Collider& barrel);
    void OnBarricadeEnter(Collider& barricade);
    void OnWallEnter(Collider& wall);
    void OnHoldEnter(Collider& volume);
    void OnReleaseEnter(Collider& volume);
    void OnGroundBoundaryEnter(Collider& volume);
    // Endless run: one more corner of the current stage.
    void CountCornerTowardStage();

    // 30 + 5 x theme, the cruising speed before any cap.
    float ThemeSpeed() const;
    static bool IsEndlessRun();

    static void ResetStatics();

private:
    void EnsurePhysicsBody();
    void MakeModel();
    void FindWheelMounts();
    void MakeSmoke();
    void MakeWheels();

    bool RunStraight();  // false: the frame's step ends here
    bool RunDrift();
    bool StopAtReleasePoint();  // true: the car reached the line this frame and froze there
    bool CanStartDrift() const;
    void StartDrift();
    void Release();
    void CancelTap();
    void CompleteTurn();
    void TurnTowardTargets();
    void UpdateTurnSide();

    // Contacts.
    bool WreckAllowed() const;  // containers and gates: once, and not after the stage
    void ContainerHit();
    void temp_Die_Effect();
    void ContainerRoutine(GameObject* container);
    void KickCone(GameObject* cone);
    void CrashCarAt(Collider& wall);
    void ActivateHitEffect();
    void ShowLives(int livesLeft);
    Routine ClearCollidedFlag();
    Routine LowHealthAlert();
    Routine MakeKinematicAfter(Ref<Rigidbody> body, float delay, bool gravityOff);
    Routine BlastBarrel(Ref<GameObject> barrel);
    Routine SmashBarricade(Ref<GameObject> barricade);
    Routine SetCrashedAfter(float delay);
    void ShowGameOverScreen();
    // Endless stage end.
    void CompleteStage();
    Routine UpgradeRoutine();
    Routine StopAfterStage();
    bool videoOffered_ = false;  // this car's crash led to the continue offer
};
