// The car's contact table: what each tagged volume does when the car's trigger box enters it.
#include <cstdio>
#include <string_view>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameStatistics.h"
#include "game/core/TimeScale.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"

namespace {
using Handler = void (CarController::*)(Collider&);

// In the order the rows are examined.
constexpr std::pair<std::string_view, Handler> kContactTable[] = {
    {"Perfectlane", &CarController::OnPerfectlaneEnter},
    {"FinishTrigger", &CarController::OnFinishTriggerEnter},
    {"FallingContainer", &CarController::OnFallingContainerEnter},
    {"OpeningGate", &CarController::OnOpeningGateEnter},
    {"Container", &CarController::OnContainerEnter},
    {"StaticContainer", &CarController::OnStaticContainerEnter},
    {"Corner", &CarController::OnCornerEnter},
    {"RoadBlocker", &CarController::OnRoadBlockerEnter},
    {"OilBarrel", &CarController::OnOilBarrelEnter},
    {"Barricade", &CarController::OnBarricadeEnter},
    {"Wall", &CarController::OnWallEnter},
    {"Hold", &CarController::OnHoldEnter},
    {"Release", &CarController::OnReleaseEnter},
    {"GroundBoundary", &CarController::OnGroundBoundaryEnter},
};

// Without a GameManager the answer is false, so mission scoring stays off.
bool IsMission() {
    const GameManager* gm = GameManager::instance.get();
    return gm && gm->sceneType == SceneType::Mission;
}

void ThemeFault(PopupMessageType type) {
    if (ThemeManager* themes = ThemeManager::themeManager.get()) themes->setContinuesPerfectDriftCount(false, type);
}

void MissionScore(const char* what) {
    if (GameManager* gm = GameManager::instance.get(); gm && IsMission()) gm->AddScore(1, what);
}

// The body the volume's object moves with from now on (one it may already have from a track trigger).
Rigidbody* BodyOf(GameObject* go) {
    Rigidbody* rb = go->GetComponent<Rigidbody>();
    if (!rb) rb = go->AddComponent<Rigidbody>();
    // A kinematic body does not answer to forces, so one frozen earlier would ignore the push that
    // the handlers add next.
    rb->isKinematic = false;
    return rb;
}
}  // namespace

// Tags are compared whole, so "Container" does not catch a "FallingContainer", and at most one
// handler runs per contact. With turnsFillBar set, or with a tag outside the table, the contact
// does nothing.
void CarController::OnTriggerEnter(Collider& other) {
    if (turnsFillBar) return;
    const std::string& tag = other.gameObject()->tag;
    for (const auto& [rowTag, handler] : kContactTable) {
        if (tag != rowTag) continue;
        (this->*handler)(other);
        // The tag is a reference to the object's own string, which the barrel and barricade
        // handlers overwrite, so the search has to end here and not compare the new value.
        return;
    }
}

// The container and gate handlers clear only_Once_Flag when they wreck the car, and LifeHandler
// clears it with the last life. A second container met after that changes nothing.
bool CarController::WreckAllowed() const { return only_Once_Flag && !levelCompleted_Flag; }

void CarController::OnFinishTriggerEnter(Collider& /*finish*/) {
    GameManager* gm = GameManager::instance.get();
    if (mission_Accomplished) {
        SoundManager::PlaySfx(SoundManager::SOUND_CHALLENGE_COMPLETE);
        if (gm) gm->GameWin();
    } else {
        if (gm) gm->GameLoose();
        SoundManager::PlaySfx(SoundManager::SOUND_CHALLENGE_FAIL);
    }
}

void CarController::ContainerHit() {
    ++GameStatistics::Hit_Container_X_Times;
    SoundManager::PlaySfx(SoundManager::SOUND_CONTAINER_HIT);
    // The blast appears at the car's position, not at that of the container.
    if (Player_BlastEffect) Object::Instantiate(Player_BlastEffect, transform()->position(), Quat::identity);
}

// Lets a gate or static container give way for 0.2 s without falling, then freezes it where it has
// got to. BodyOf has to come first, since it clears the isKinematic that the coroutine sets again.
void CarController::ContainerRoutine(GameObject* container) {
    Rigidbody* rb = BodyOf(container);
    rb->useGravity = false;
    StartCoroutine(MakeKinematicAfter(rb, 0.2f, false));
}

Routine CarController::MakeKinematicAfter(Ref<Rigidbody> body, float delay, bool gravityOff) {
    co_await WaitForSeconds{delay};
    // The body can be destroyed during the wait, so the Ref is tested only afterwards.
    if (!body) co_return;
    if (gravityOff) body->useGravity = false;
    body->isKinematic = true;
}

// Goes straight to GameOverAfterDelay, so this wreck brings no continue offer, unlike
// OnContainerEnter, which leaves the choice to ContinueHandler.
void CarController::OnFallingContainerEnter(Collider& other) {
    if (!WreckAllowed()) return;
    ContainerHit();
    TapHelper::holdFlag = HoldState::RunEnding;
    die_Checker = true;
    only_Once_Flag = false;
    Transform* ct = other.transform();
    Rigidbody* rb = BodyOf(other.gameObject());
    rb->useGravity = true;
    rb->AddForce(ct->forward() * -40.f);
    rb->AddForce(ct->up() * -250.f);
    temp_Die_Effect();
    // Here gravity has pulled on the container for 2.6 s, so the last argument has it switched off
    // as well when the body freezes.
    StartCoroutine(MakeKinematicAfter(rb, 2.6f, true));
    StartCoroutine(GameOverAfterDelay(false));
}

void CarController::OnOpeningGateEnter(Collider& other) {
    if (!WreckAllowed()) return;
    ++GameStatistics::Hit_Gates_X_Times;
    SoundManager::PlaySfx(SoundManager::SOUND_CONTAINER_HIT);
    TapHelper::holdFlag = HoldState::RunEnding;
    die_Checker = true;
    only_Once_Flag = false;
    ContainerRoutine(other.gameObject());
    temp_Die_Effect();
    StartCoroutine(GameOverAfterDelay(false));
    ActivateHitEffect();
}

// The container is pushed along its own forward axis and pressed down, with only 0.2 s to move
// before it freezes. The wreck flags are set before ContinueHandler, which picks between the video
// offer and the game over.
void CarController::OnContainerEnter(Collider& other) {
    if (!WreckAllowed()) return;
    Transform* ct = other.transform();
    Rigidbody* rb = BodyOf(other.gameObject());
    rb->useGravity = false;
    rb->AddForce(ct->forward() * 40.f);
    rb->AddForce(ct->up() * -250.f);
    only_Once_Flag = false;
    TapHelper::holdFlag = HoldState::RunEnding;
    die_Checker = true;
    temp_Die_Effect();
    StartCoroutine(MakeKinematicAfter(rb, 0.2f, false));
    ContinueHandler();
    ContainerHit();
}

void CarController::OnStaticContainerEnter(Collider& other) {
    if (!WreckAllowed()) return;
    ContainerHit();
    // Ends any slow motion the help volumes asked for before ContinueHandler starts the ending,
    // which makes time requests of its own.
    TimeScale::Ask(TimeRequest::Normal);
    TapHelper::holdFlag = HoldState::RunEnding;
    die_Checker = true;
    only_Once_Flag = false;
    ContainerRoutine(other.gameObject());
    temp_Die_Effect();
    ContinueHandler();
    ActivateHitEffect();
}

void CarController::OnRoadBlockerEnter(Collider& other) {
    GameObject* cone = other.gameObject();
    // A cone with a body has been hit already.
    if (levelCompleted_Flag || cone->GetComponent<Rigidbody>()) return;
    Debug::Log("other " + cone->name);
    // Must run before no_LifeDead is tested below, because the third hit sets that flag in there.
    // A cone met within the second of protection costs no life but still counts in the statistics.
    LifeHandler();
    ++GameStatistics::Hit_Cones_X_Times;
    SoundManager::PlaySfx(SoundManager::SOUND_CONE_HIT, cone->transform()->position());
    other.isTrigger = false;
    // This body is what KickCone pushes, and it also marks the cone as hit for the test at the
    // top.
    cone->AddComponent<Rigidbody>();
    // The cone that cost the last life is not kicked: it falls where it stands, beside the thrown car.
    if (!no_LifeDead) KickCone(cone);
    MissionScore("Perfect Drift");
    ActivateHitEffect();
}

// Needs the Rigidbody that OnRoadBlockerEnter has just added. With 2000 along the heading and 1000
// to the side, the cone leaves about 27 degrees off the car's course: to the left for a draw of 1,
// otherwise to the right.
void CarController::KickCone(GameObject* cone) {
    RoadBlocker_Range_Direction = Random::Range(1, 3);
    Transform* t = cone->transform();
    // Turning the cone to the car's heading first makes its right() the car's right, however the
    // cone was placed.
    t->SetRotation(Quat::LookRotation(currDirection, Vec3::up));
    Rigidbody* rb = cone->GetComponent<Rigidbody>();
    rb->AddForce(currDirection * 2000.f);
    rb->AddForce(t->right() * (RoadBlocker_Range_Direction == 1 ? -1000.f : 1000.f));
    rb->useGravity = true;
    Object::Destroy(cone, 4.f);
}

void CarController::OnOilBarrelEnter(Collider& other) {
    if (levelCompleted_Flag) return;
    GameObject* barrel = other.gameObject();
    LifeHandler();
    ++GameStatistics::Blast_Barrels_X_Times;
    // With the new tag the barrel matches no row of the table, so touching it again cannot cost
    // another life.
    barrel->tag = "Untagged";
    SoundManager::PlaySfx(SoundManager::SOUND_BARREL_HIT, barrel->transform()->position());
    Rigidbody* rb = BodyOf(barrel);
    rb->useGravity = true;
    rb->AddForce(barrel->transform()->forward() * 2000.5f);
    rb->AddForce(barrel->transform()->up() * 800.5f);
    StartCoroutine(BlastBarrel(barrel));
    MissionScore("Barrel");
    ThemeFault(PopupMessageType::BarrelHit);
}

// The barrel flies for 0.2 s, and the blast then appears where it has got to, not where it was
// hit. An inactive object still has its position, so hiding it first does no harm.
Routine CarController::BlastBarrel(Ref<GameObject> barrel) {
    co_await WaitForSeconds{0.2f};
    if (!barrel) co_return;
    barrel->SetActive(false);
    if (barrel_BlastEffect) Object::Instantiate(barrel_BlastEffect, barrel->transform()->position(), Quat::identity);
}

void CarController::OnBarricadeEnter(Collider& other) {
    if (levelCompleted_Flag) return;
    GameObject* barricade = other.gameObject();
    barricade->tag = "Untagged";
    LifeHandler();
    ++GameStatistics::Smash_Barricade_X_Times;
    SoundManager::PlaySfx(SoundManager::SOUND_BARRICATE_HIT, barricade->transform()->position());
    if (barricade_Explosion)
        Object::Instantiate(barricade_Explosion, barricade->transform()->position(), Quat::identity);
    // The explosion is already showing when the barricade disappears 0.1 s later.
    StartCoroutine(SmashBarricade(barricade));
    MissionScore("Barricade");
    ThemeFault(PopupMessageType::BarricadeHit);
}

Routine CarController::SmashBarricade(Ref<GameObject> barricade) {
    co_await WaitForSeconds{0.1f};
    if (barricade) barricade->SetActive(false);
}

// This handler sets neither die_Checker nor only_Once_Flag: it is the isCrashed value of -1 from
// ContinueHandler that makes Wrecked() true and keeps later walls out.
void CarController::OnWallEnter(Collider& wall) {
    // A car wrecks once: later walls on its way are no new crash.
    if (levelCompleted_Flag || Wrecked()) return;
    TimeScale::Ask(TimeRequest::Normal);
    CrashCarAt(wall);
    ContinueHandler();
}

void CarController::CrashCarAt(Collider& wall) {
    currentSpeed = 15.f;
    Skidmarks(false);
    StartCoroutine(SetCrashedAfter(0.3f));
    // The body goes on the car model, not on the object that carries this component. OnRewarded
    // destroys it again when the run continues.
    if (GameObject* model = car.get()) {
        Rigidbody* rb = model->GetComponent<Rigidbody>();
        if (!rb) rb = model->AddComponent<Rigidbody>();
        rb->useGravity = true;
        rb->AddForce(transform()->forward() * 15.5f);
    }
    const Vector3 p = wall.transform()->position();
    // The longest float prints as 47 characters (sign, 39 digits, point, 6 decimals), so three of
    // them with the 10 fixed characters and the terminator need 152 of the 160.
    char line[160];  // as std::to_string writes a float, without building four strings
    std::snprintf(line, sizeof line, "Pos (%f, %f, %f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    Debug::Log(line);
}

Routine CarController::SetCrashedAfter(float delay) {
    co_await WaitForSeconds{delay};
    crashed = true;
}

void CarController::ActivateHitEffect() {
    if (hitEffect) hitEffect->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// The help's volumes

void CarController::OnHoldEnter(Collider& /*volume*/) {
    // Only an Idle help can start waiting for a press, so a second hold volume or a run that is
    // ending leaves the state alone.
    if (levelCompleted_Flag || TapHelper::holdFlag != HoldState::Idle) return;
    TimeScale::Ask(TapHelper::IsNewPlayer() ? TimeRequest::HelpSlowMotion : TimeRequest::Normal);
    TapHelper::holdFlag = HoldState::WaitForPress;
}

void CarController::OnReleaseEnter(Collider& /*volume*/) {
    if (levelCompleted_Flag || TapHelper::holdFlag != HoldState::Holding || state != CarState::Drifting) return;
    // A new player on the first stages is stopped and slowed at the release point. Everyone else
    // drives on, yet the state becomes AtReleasePoint for both.
    if (TapHelper::IsNewPlayer() && UpgradeScore_Manager::stage_Index <= 1) {
        StopPlayerMoving();
        TimeScale::Ask(TimeRequest::HelpSlowMotion);
    }
    TapHelper::holdFlag = HoldState::AtReleasePoint;
}

void CarController::ContinueDrift() {
    if (gamePlayAlert) gamePlayAlert->gameObject()->SetActive(false);
    state = CarState::Drifting;
    SoundManager::PlayDrift(SoundManager::SOUND_DRIFT_CONTINUE);
}

void CarController::OnGroundBoundaryEnter(Collider& /*volume*/) {
    if (levelCompleted_Flag || !BackgroundPlane) return;
    const Vector3 at = transform()->position();
    // The plane follows in x and z but keeps its own height: with the car at (120, 0, 40) and the
    // plane at y = -3, it moves to (120, -3, 40).
    BackgroundPlane->SetPosition({at.x, BackgroundPlane->position().y, at.z});
}
