/*
 * Moves the car along the track by direct translation, not by physics forces. Update runs the step
 * for the current state, straight or drift, then turns the body and front wheels toward target
 * rotations. Holding the pointer starts a drift along the old heading, and the release makes the
 * next heading the current one. Corner volumes decide where a release counts, re-arm the drift and
 * advance the track. Static flags tell a new car what kind of run it begins: Awake reads them,
 * Start clears them.
 */
#include "game/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraMove.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameManager.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/TimeScale.h"
#include "game/services/VessaBridge.h"
#include "game/themes/ArrayHolder.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/TrackManager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/MainScreen.h"
#include "game/vehicle/Monitor.h"
#include "game/vehicle/PlayerCube.h"
#include "game/vehicle/Skidmark.h"
#include "game/vehicle/TapHelper.h"

// These values outlive the car that set them. Each one added here must also go into ResetStatics,
// or it leaks from one run into the next.
Ref<CarController> CarController::instance;
Ref<GameObject> CarController::car;
Ref<TrackManager> CarController::track;
int CarController::direction = 0;
bool CarController::mission_Accomplished = false;
bool CarController::levelCompleted_Flag = false;
int CarController::totalTurns = 0;
bool CarController::turnsFillBar = false;
bool CarController::isContinue = false;
bool CarController::watchVideo_Only_One_Time = false;
bool CarController::continueOffered = false;
Event<> CarController::OnContinueAfterRewarded;

namespace {
constexpr float kWheelTurnSpeed = 270.f;   // degrees per second of scaled time
constexpr float kHoldTime = 0.1f;          // a shorter press is a tap
constexpr float kDriftStartHeight = 0.7f;  // of the screen, from the bottom

struct IntHeading {
    int x, z;
    bool operator==(const IntHeading&) const = default;
};
IntHeading Rounded(const Vector3& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.z)}; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void CarController::Awake() {
    if (gamePlayAlert) gamePlayAlert->gameObject()->SetActive(false);
    driftTimeScale = 0.5f;
    VessaBridge::isCrashed = 0;

    if (isContinue) {
        OnContinueAfterRewarded.Invoke();
        UpgradeScore_Manager::upgrade_CurrentScore = GameManager_Endless::perfectDriftScore;
    } else {
        totalTurns = 0;
    }
    // A new run (not a continue, not the next stage) may be offered the continue again.
    if (!isContinue && !levelCompleted_Flag) continueOffered = false;

    instance = this;
    TapHelper::OnHold.Add(this, &CarController::OnHold);
    // The run's time owner rides on the car: what it keeps under way ends with the run scene.
    if (!GetComponent<TimeScale>()) gameObject()->AddComponent<TimeScale>();
    TimeScale::Ask(TimeRequest::NewRun);

    if (!isContinue && !levelCompleted_Flag && !MainScreen::IsStartFromMainScreen())
        UpgradeScore_Manager::upgrade_CurrentScore = 0;
    // Only a new run falls back to theme 0, so that ThemeSpeed gives it 30 in Start. A continue or
    // the next stage keeps its theme and the speed that goes with it.
    if (!levelCompleted_Flag && !isContinue) {
        currentSpeed = 0.f;
        ThemeManager::currentTheme = 0;
    }
    START_SPEED = 30;
    MAX_SPEED = 100;
    SPEED_UP_VALUE = 5;
    EnsurePhysicsBody();
}

// The car moves itself; physics only has to see it pass through the track's volumes.
void CarController::EnsurePhysicsBody() {
    GameObject* go = gameObject();
    if (go->tag == "Untagged") go->tag = "Player";
    if (go->layer == Layers::Default) go->layer = Layers::Vehicle;
    if (!go->GetComponent<Rigidbody>()) {
        auto* body = go->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
    }
    if (!go->GetComponent<Collider>()) {
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vector3(1.6f, 1.2f, 3.8f);
        box->center = Vector3(0.f, 0.6f, 0.f);
    }
    PlayerCube::Ensure(*go);
}

void CarController::Start() {
    // Awake has already read both flags. Clearing them here makes the next car count as a new run
    // unless something sets them again.
    levelCompleted_Flag = false;
    isContinue = false;
    GamePlayScreenButtons::OnGamePaused.Add(this, &CarController::OnGamePaused);
    GamePlayScreenButtons::OnGameResumed.Add(this, &CarController::OnResume);
    die_Checker = false;
    trans = transform();
    // Scenes may wire the alert after creation; it must not show before the first early release.
    if (gamePlayAlert) gamePlayAlert->gameObject()->SetActive(false);

    if (!track) Debug::LogError("TrackGenerator script is not assigned to CarController");
    // The order matters: the wheel mounts are looked up inside the model, and smoke and wheels are
    // then hung on those mounts.
    MakeModel();
    FindWheelMounts();
    skids.clear();
    for (Skidmark* s : GetComponentsInChildren<Skidmark>(true)) skids.push_back(s);
    MakeSmoke();
    MakeWheels();

    GetDirections();
    // Holds for a run that starts along +z, where a next heading of +x is a right turn.
    // UpdateTurnSide covers the other headings once a drift runs.
    direction = Mathf::RoundToInt(nextDirection.x) == 1 ? 1 : -1;
    // This field holds a speed: MoveForward takes the lower of it and topSpeed as currentSpeed,
    // with no build-up.
    carInfo->acceleration = ThemeSpeed();

    // Nothing to turn toward until the first drift: hold the placement the scene gave.
    targetBodyRotation = Quat::LookRotation(currDirection, Vec3::up);
    if (FLWheel) targetFLRotation = FLWheel->rotation();
    if (FRWheel) targetFRRotation = FRWheel->rotation();
}

void CarController::MakeModel() {
    if (!carInfo->carBody) return;
    Transform* t = transform();
    GameObject* model = Object::Instantiate(carInfo->carBody, t->position(), t->rotation(), t);
    car = model;
    // Themed tail particles are optional on a model.
    if (Transform* tails = model->transform()->FindDeep("Tail_Particals_Refrence")) {
        if (Transform* ref = tails->FindDeep("ParticalsRefrence"))
            if (auto* holder = ref->gameObject()->GetComponent<ArrayHolder>(); holder && ThemeManager::themeManager)
                ThemeManager::themeManager->playerParticalEffects = holder->particleArray;
        if (Transform* burst = tails->FindDeep("WheelieParticle"))
            if (auto* move = model->GetComponentInChildren<CameraMove>(true))
                move->wheelieParticle = burst->gameObject();
    }
    if (ThemeManager* themes = ThemeManager::themeManager.get()) themes->changePartical();
}

void CarController::FindWheelMounts() {
    if (!carInfo->carBody) Debug::LogError("Car body prefab is not assigned in CarInfo");
    Transform* model = car ? car->transform() : nullptr;
    auto find = [model](const char* mount) -> Transform* { return model ? model->FindDeep(mount) : nullptr; };
    FLWheel = find("FLWheel");
    FRWheel = find("FRWheel");
    RLWheel = find("RLWheel");
    RRWheel = find("RRWheel");
    if (!FLWheel || !FRWheel || !RLWheel || !RRWheel) Debug::LogError("Some of wheel holders cannot be found!");
}

void CarController::MakeSmoke() {
    smoke.clear();
    smoke.reserve(4);
    auto emitAt = [this](Transform* mount) {
        if (!mount || !smokeParticle) return;
        GameObject* copy = Object::Instantiate(smokeParticle, mount->position(), mount->rotation());
        copy->transform()->SetParent(mount, true);
        if (auto* ps = copy->GetComponentInChildren<ParticleSystem>(true)) smoke.push_back(ps);
    };
    if (carInfo->drivetrain != Drivetrain::RearWheel) {
        emitAt(FLWheel);
        emitAt(FRWheel);
    }
    if (carInfo->drivetrain != Drivetrain::FrontWheel) {
        emitAt(RRWheel);
        emitAt(RLWheel);
    }
    TurnSmoke(false);
}

void CarController::MakeWheels() {
    if (!carInfo->wheelPrefab) return;
    // Front left comes first because its wheel sets the scale for the other three. If it is
    // missing, they keep the scale they were made with.
    Transform* mounts[4] = {FLWheel, RLWheel, FRWheel, RRWheel};
    for (int i = 0; i < 4; ++i) {
        visualWheels[i].reset();
        if (!mounts[i]) continue;
        GameObject* w = Object::Instantiate(carInfo->wheelPrefab, mounts[i]->position(), mounts[i]->rotation());
        w->transform()->SetParent(mounts[i], true);
        visualWheels[i] = w->transform();
    }
    if (!visualWheels[0]) return;
    visualWheels[0]->SetLocalScale(Vector3(1.03f));
    for (int i = 1; i < 4; ++i)
        if (visualWheels[i]) visualWheels[i]->SetLocalScale(visualWheels[0]->localScale());
}

void CarController::OnDestroy() {
    TapHelper::OnHold.Remove(this, &CarController::OnHold);
    GamePlayScreenButtons::OnGamePaused.Remove(this, &CarController::OnGamePaused);
    GamePlayScreenButtons::OnGameResumed.Remove(this, &CarController::OnResume);
    // A newer car may already have put itself here in Awake, and its reference must survive the
    // old car's end.
    if (instance.get() == this) instance.reset();
}

// ---------------------------------------------------------------------------------------------
// Events

void CarController::OnHold() { stopFlag = 0; }
void CarController::OnGamePaused() { state = CarState::none; }
void CarController::OnResume() { state = CarState::MoveForward; }

// ---------------------------------------------------------------------------------------------
// Motion

float CarController::ThemeSpeed() const {
    return static_cast<float>(START_SPEED + SPEED_UP_VALUE * ThemeManager::currentTheme);
}

bool CarController::IsEndlessRun() {
    GameManager* gm = GameManager::instance.get();
    return gm && gm->sceneType == SceneType::Endless;
}

void CarController::GetDirections() {
    if (!track) return;
    currDirection = track->GetDirections(0);
    nextDirection = track->GetDirections(1);
}

void CarController::MoveForward() {
    currentSpeed = std::min(carInfo->acceleration, carInfo->topSpeed);
    // The move follows the heading in world space, not the body's rotation, so a nose still
    // swinging back from a drift does not bend the path.
    trans->Translate(currDirection * currentSpeed * Time::deltaTime, Space::World);
}

void CarController::Drift() {
    trans->Translate(currDirection * currentSpeed * Time::deltaTime, Space::World);
    if (currentSpeed <= 0.f)
        currentSpeed = 0.f;
    else
        SmokeBasedOnSpeed();
}

void CarController::SmokeBasedOnSpeed() {
    const float alpha = carInfo->topSpeed > 0.f ? currentSpeed / carInfo->topSpeed : 1.f;
    for (auto& s : smoke)
        if (ParticleSystem* ps = s.get()) ps->startColor = Color(1.f, 1.f, 1.f, alpha);
}

void CarController::Skidmarks(bool on) {
    for (auto& s : skids)
        if (Skidmark* skid = s.get()) skid->emit = on;
}

void CarController::TurnSmoke(bool on) {
    for (auto& s : smoke) {
        ParticleSystem* ps = s.get();
        if (!ps) continue;
        ps->emissionEnabled = on;
        if (on && !ps->isPlaying()) ps->Play();
    }
}

void CarController::Update() {
    if (crashed || turnsFillBar) return;
    // The state is read afresh on the next line, so a drift begun in RunStraight gets its first
    // RunDrift in the same frame.
    if (state == CarState::MoveForward && !RunStraight()) return;
    if (state == CarState::Drifting && !RunDrift()) return;
    TurnTowardTargets();
}

bool CarController::RunStraight() {
    if (stopFlag == 1) return false;
    // Zero tells AnimationPlaying that no drift is on, and the driver's lean then follows the
    // tilt.
    Monitor::direction = 0;
    if (CanStartDrift()) StartDrift();
    if (!die_Checker) MoveForward();
    return true;
}

bool CarController::CanStartDrift() const {
    const GameManager* gm = GameManager::instance.get();
    if (gm && gm->isPaused) return false;
    // cornerPassed allows one drift per corner: StartDrift clears it, and a cancelled tap or
    // leaving the "CornerPassed" volume sets it again.
    if (levelCompleted_Flag || !cornerPassed) return false;
    if (!Input::GetMouseButton(0)) return false;
    return Input::mousePosition().y < kDriftStartHeight * static_cast<float>(Screen::height);
}

void CarController::StartDrift() {
    // An earlier press's timer must be stopped, or it could mark this press as a hold before its
    // own 0.1 seconds are up.
    hold_NotJustTap = false;
    if (tapDelayCoroutine.IsRunning()) StopCoroutine(tapDelayCoroutine);
    tapDelayCoroutine = StartCoroutine(enable_hold_NotJustTap());
    // Also stops a return to full speed still stepping from the last drift.
    TimeScale::Ask(TimeRequest::DriftStart, driftTimeScale);
    cornerPassed = false;

    // The nose aims off the new heading by k parts of the old one. On a right-angled corner with
    // steerAngle 30, a rear-wheel car has k = -0.5 and points about 27 degrees past the new
    // heading; a front-wheel car has k = 0.5 and stays about 27 degrees short of it.
    const float k = (carInfo->drivetrain == Drivetrain::FrontWheel ? 1.f : 0.f) - carInfo->steerAngle / 60.f;
    targetBodyRotation = Quat::LookRotation(nextDirection + k * currDirection, Vec3::up);
    const Vector3 up = trans->up();
    targetFLRotation = Quat::LookRotation(nextDirection, up);
    targetFRRotation = Quat::LookRotation(-nextDirection, up);

    Skidmarks(true);
    TurnSmoke(true);
    state = CarState::Drifting;
    SoundManager::PlayDrift(SoundManager::SOUND_DRIFT_CONTINUE);
    isDrifting = true;
}

Routine CarController::enable_hold_NotJustTap() {
    co_await WaitForSeconds{kHoldTime};
    hold_NotJustTap = true;
}

bool CarController::RunDrift() {
    if (stopFlag == 1) return false;
    TimeScale::Ask(TimeRequest::DriftHold, driftTimeScale);
    UpdateTurnSide();
    if (Input::GetMouseButtonUp(0)) Release();
    if (!StopAtReleasePoint()) Drift();
    return true;
}

void CarController::StopPlayerMoving() { stopAtReleasePoint = true; }

bool CarController::StopAtReleasePoint() {
    if (!stopAtReleasePoint) return false;
    // The request lapses once the help has left the release point or the drift has ended, so it
    // cannot stop a later drift.
    if (TapHelper::holdFlag != HoldState::AtReleasePoint || !isDrifting || state != CarState::Drifting) {
        stopAtReleasePoint = false;
        return false;
    }
    // The corner's line is known from its "Corner" volume; until the car is in it, slide on.
    if (!insideCorner) return false;
    const Vector3 p = trans->position();
    // Distance left along the heading. roadCenter is a single coordinate on the travel axis, and
    // the sum of the heading's parts, 1 or -1, gives it the right sign: heading -z, with the line
    // at 100 and the car at 112, gives -100 + 112 = 12.
    const float toLine = roadCenter * (currDirection.x + currDirection.z) - glm::dot(p, currDirection);
    // At speed 30 a 0.02-second frame covers 0.6: with 12 left the car slides on, with 0.5 left it
    // moves just that 0.5 and freezes. Past the line the distance is negative and it freezes where
    // it is.
    if (currentSpeed * Time::deltaTime < toLine) return false;
    trans->Translate(currDirection * std::max(toLine, 0.f), Space::World);
    stopFlag = 1;
    stopAtReleasePoint = false;
    return true;
}

void CarController::UpdateTurnSide() {
    const IntHeading next = Rounded(nextDirection);
    const IntHeading curr = Rounded(currDirection);
    // Right is +1: turning from +z to +x gives 1 x 1 here, and from +x to -z gives -1 x 1 in the
    // second branch. A next heading that rounds to zero on both axes keeps the last side.
    if (next.x != 0)
        direction = next.x * curr.z == 1 ? 1 : -1;
    else if (next.z != 0)
        direction = next.z * curr.x == -1 ? 1 : -1;
    Monitor::direction = direction;
}

void CarController::Release() {
    SoundManager::stopDrift();
    const int stage = UpgradeScore_Manager::stage_Index;
    const bool helpDone = MainScreen::isHelpShowOnce;
    const int helpCount = TapHelper::countHelpShown;
    const int helpState = TapHelper::holdFlag;

    // From stage 1 on, a press too short to count as a hold is undone. In stage 0 it goes on to
    // the tests below.
    if (!hold_NotJustTap && stage >= 1) {
        CancelTap();
        return;
    }
    // From stage 1 on, with the help done, a release turns the car even short of the corner.
    // Otherwise it must come between entering the corner and leaving its exit volume, or in one of
    // the listed help states. If neither this nor the next test passes, the drift runs on with the
    // pointer up.
    if ((stage >= 1 && helpDone) || isTouch_Release || helpState == HoldState::WaitForPress ||
        helpState == HoldState::AtReleasePoint || helpState == HoldState::HelpOver)
        CompleteTurn();

    if (hold_NotJustTap && helpCount <= 2 && helpState == HoldState::Holding && !isTouch_Release &&
        (stage <= 1 || !helpDone)) {
        state = CarState::none;
        if (gamePlayAlert) gamePlayAlert->gameObject()->SetActive(true);
    }
}

void CarController::CancelTap() {
    stopAtReleasePoint = false;
    targetBodyRotation = Quat::LookRotation(currDirection, Vec3::up);
    Skidmarks(false);
    TurnSmoke(false);
    // The corner is still to be turned, so both headings stay as they were and the drift is armed
    // for another press.
    cornerPassed = true;
    state = CarState::MoveForward;
    isDrifting = false;
    if (MainScreen::isHelpShowOnce || TapHelper::countHelpShown > 1)
        SetTimeScale();
    else
        TimeScale::Ask(TimeRequest::HelpSlowMotion);  // the help is still teaching
}

void CarController::CompleteTurn() {
    stopAtReleasePoint = false;
    SoundManager::PlaySfx(SoundManager::SOUND_DRIFT_RELEASE, transform()->position());
    currDirection = nextDirection;
    // Entry 2, not 1: a release normally comes before OnCornerExit tells the track about this
    // corner, so entry 1 is still the heading just taken.
    if (track) nextDirection = track->GetDirections(2);
    targetBodyRotation = Quat::LookRotation(currDirection, Vec3::up);
    Skidmarks(false);
    TurnSmoke(false);
    state = CarState::MoveForward;
    SetTimeScale();
    isDrifting = false;
}

void CarController::SetTimeScale() { TimeScale::Ask(TimeRequest::StepBack); }

void CarController::TurnTowardTargets() {
    const float dt = Time::deltaTime;
    // At 360 degrees a second a 0.02-second frame turns the body by at most 7.2. The body goes
    // first because the front mounts hang below it: turned earlier, they would be carried off
    // their new rotation by its step.
    trans->SetRotation(Quat::RotateTowards(trans->rotation(), targetBodyRotation, carRotationSpeed * dt));
    if (Transform* fr = FRWheel.get())
        fr->SetRotation(Quat::RotateTowards(fr->rotation(), targetFRRotation, kWheelTurnSpeed * dt));
    if (Transform* fl = FLWheel.get())
        fl->SetRotation(Quat::RotateTowards(fl->rotation(), targetFLRotation, kWheelTurnSpeed * dt));
}

// ---------------------------------------------------------------------------------------------
// Volumes

void CarController::OnTriggerExit(Collider& other) {
    const std::string& tag = other.gameObject()->tag;
    if (tag == "Corner")
        OnCornerExit(other);
    else if (tag == "CornerPassed")
        OnCornerPassedExit(other);
}

void CarController::OnPerfectlaneEnter(Collider& /*lane*/) {
    // After the seventh corner nothing scores: the next stage starts from the score carried at
    // the stage end, so points of the run-on would be shown and then lost.
    if (levelCompleted_Flag || PerfectlaneFlag != 0) return;
    // Armed again when the car leaves this corner's exit volume, with the lane behind it: one lane
    // never counts twice, and the next corner's lane always counts, however fast the car comes.
    PerfectlaneFlag = 1;
    if (ThemeManager* themes = ThemeManager::themeManager.get())
        themes->setContinuesPerfectDriftCount(true, PopupMessageType::PerfectDrift);
}

void CarController::OnCornerEnter(Collider& corner) {
    isTouch_Release = true;
    if (levelCompleted_Flag) return;
    insideCorner = true;
    const Vector3 p = corner.transform()->position();
    // StopAtReleasePoint needs only the coordinate along the way of travel, so a car heading along
    // z keeps the corner's z. On a heading that rounds to none of the four, the last value stays.
    const IntHeading h = Rounded(currDirection);
    if (h == IntHeading{0, 1} || h == IntHeading{0, -1})
        roadCenter = p.z;
    else if (h == IntHeading{1, 0} || h == IntHeading{-1, 0})
        roadCenter = p.x;
}

void CarController::OnCornerExit(Collider& /*corner*/) {
    // A wrecked car sliding on out of the cell has not passed the corner: it never ends a stage.
    if (Wrecked()) return;
    if (IsEndlessRun()) CountCornerTowardStage();
    insideCorner = false;
    if (GameManager* gm = GameManager::instance.get()) gm->CornerPassed();
    // The track must be told before GetDirections runs, or the headings read would be those from
    // before this corner was passed.
    if (TrackManager* t = track.get()) t->CornerPassed();
    GetDirections();
}

void CarController::CountCornerTowardStage() {
    ++totalTurns;
    turnsFillBar = true;
    // With a total of 7, the seventh corner makes 7 > 6 and completes the stage. Once
    // levelCompleted_Flag is set, corners are still counted but do not complete it again.
    if (!levelCompleted_Flag && totalTurns > ConstantVariables::TOTAL_TURN_TO_COMPLETE_LEVEL - 1) CompleteStage();
}

void CarController::OnCornerPassedExit(Collider& /*volume*/) {
    isTouch_Release = false;
    cornerPassed = true;
    PerfectlaneFlag = 0;
    // In an endless run a new theme changes the speed here, at the next exit volume. Theme 14
    // gives 30 + 70 = 100; theme 15 would give 105 and is held at 100.
    if (IsEndlessRun()) carInfo->acceleration = std::min(ThemeSpeed(), static_cast<float>(MAX_SPEED));
}

// ---------------------------------------------------------------------------------------------

void CarController::ResetStatics() {
    // The reset also drops the event's listeners and clears Monitor::direction, so that no drift
    // side is left over for the driver's lean.
    instance.reset();
    car.reset();
    track.reset();
    direction = 0;
    mission_Accomplished = false;
    levelCompleted_Flag = false;
    totalTurns = 0;
    turnsFillBar = false;
    isContinue = false;
    watchVideo_Only_One_Time = false;
    continueOffered = false;
    OnContinueAfterRewarded.Clear();
    Monitor::direction = 0;
}
