#include "app/AutoPilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/track/TrackGenerator.h"
#include "game/vehicle/CarController.h"

namespace {
constexpr float kCellHalf = 5.25f;     // a corner cell is 10.5 across
constexpr float kPressHeight = 0.25f;  // of the screen: well inside the lower part that drifts
constexpr float kReactSeconds = 0.5f;  // a person looks at a new button before pressing it
constexpr float kGiveUpSeconds = 6.f;

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Buttons a person presses to go on with the game, told by their names and labels.
bool GoesOn(GameObject& go) {
    std::string label = go.name;
    for (Text* t : go.GetComponentsInChildren<Text>()) label += " " + t->text;
    label = Lower(label);
    static const char* const kGoOn[] = {"play", "continue", "next", "tap to"};
    static const char* const kNot[] = {"pause",   "player", "video", "watch", "menu",   "home", "quit",  "exit",
                                       "setting", "shop",   "store", "buy",   "remove", "rate", "share", "leader"};
    const auto has = [&](const char* w) { return label.find(w) != std::string::npos; };
    return std::any_of(std::begin(kGoOn), std::end(kGoOn), has) && std::none_of(std::begin(kNot), std::end(kNot), has);
}

Vector2 Centre(const RectF& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
}  // namespace

AutoPilot::AutoPilot(uint64_t seed, float noiseMs, float frameStep)
    : rng_(seed ^ 0x6a09e667f3bcc909ull), sigma_(std::max(0.f, noiseMs) / 1000.f), step_(frameStep) {}

float AutoPilot::Error() {
    if (sigma_ <= 0.f) return 0.f;
    // Box-Muller on the engine-independent generator, so a seed gives the same bot everywhere.
    const auto uniform = [this] { return (static_cast<double>(rng_() >> 11) + 0.5) * 0x1.0p-53; };
    const double u1 = uniform(), u2 = uniform();
    return static_cast<float>(std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2)) * sigma_;
}

void AutoPilot::Down(Vector2 at) {
    at_ = at;
    held_ = true;
    frames_ = 0;
    Input::FeedPointerDown(at);
}

void AutoPilot::Up() {
    held_ = false;
    holdingButton_ = false;
    Input::FeedPointerUp(at_);
}

void AutoPilot::Think() {
    if (cooldown_ > 0) --cooldown_;
    CarController* car = CarController::instance.get();
    if (held_) {
        ++frames_;
        if (holdingButton_) {
            // A click: a few frames down, then up on the same spot.
            if (frames_ >= 3) {
                Up();
                cooldown_ = static_cast<int>(kReactSeconds / step_);
            }
        } else if (car) {
            KeepHolding(*car);
        } else {
            Up();
        }
        return;
    }
    if (PassServiceScreen()) return;
    if (PressGoOnButton()) return;
    if (car) Drive(*car);
}

// The services' screens, passed as a person passes them: an ad is closed (a rewarded clip only
// once it has run out), a purchase dialog and the continue offer are turned down, the leaderboard
// is closed. True while one of them holds the screen.
bool AutoPilot::PassServiceScreen() {
    static const char* const kDismiss[] = {"AdCloseButton", "ClipDoneButton", "StoreCancelButton", "BoardCloseButton",
                                           "NOTHANKSButton"};
    bool clipPlaying = false;
    for (Button* b : FindObjectsOfType<Button>(false)) {
        if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        GameObject* go = b->gameObject();
        clipPlaying = clipPlaying || go->name == "ClipCloseButton";
        const bool dismiss =
            std::any_of(std::begin(kDismiss), std::end(kDismiss), [&](const char* n) { return go->name == n; });
        const RectTransform* rt = RectTransform::Of(go);
        if (!dismiss || !rt || rt->screenRect().width <= 0.f) continue;
        const Vector2 c = Centre(rt->screenRect());
        GameObject* hit = UiSystem::Get().RaycastNow(c);
        if (hit && (hit == go || hit->transform()->IsChildOf(go->transform()))) return PressAfterALook(go, c);
    }
    return clipPlaying;
}

bool AutoPilot::PressGoOnButton() {
    GameObject* found = nullptr;
    Vector2 at{0.f};
    for (Button* b : FindObjectsOfType<Button>(false)) {
        if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        GameObject* go = b->gameObject();
        const RectTransform* rt = RectTransform::Of(go);
        if (!rt || rt->screenRect().width <= 0.f || !GoesOn(*go)) continue;
        const Vector2 c = Centre(rt->screenRect());
        // Only what is on top where a finger would land: a button under a window is not pressable.
        GameObject* hit = UiSystem::Get().RaycastNow(c);
        if (!hit || !(hit == go || hit->transform()->IsChildOf(go->transform()))) continue;
        found = go;
        at = c;
        break;
    }
    return PressAfterALook(found, at);
}

// Presses `found` at `at` once a person would have read it; false (and forgets) when there is none.
bool AutoPilot::PressAfterALook(GameObject* found, Vector2 at) {
    if (!found) {
        seen_.reset();
        seenFrames_ = 0;
        return false;
    }
    if (seen_.get() != found) {
        seen_ = found;
        seenFrames_ = 0;
        // A person takes a moment to read the button; the timing error applies here too.
        buttonWait_ = std::max(0.f, kReactSeconds + Error());
    }
    if (static_cast<float>(++seenFrames_) * step_ < buttonWait_ || cooldown_ > 0) return true;
    Down(at);
    holdingButton_ = true;
    seenFrames_ = 0;
    return true;
}

bool AutoPilot::NextCorner(const CarController& car, Vector3& centre, float& along) {
    auto* gen = dynamic_cast<TrackGenerator*>(CarController::track.get());
    if (!gen) return false;
    const Vector3 heading = car.currDirection;
    const Vector3 side(heading.z, 0.f, -heading.x);
    const Vector3 pos = car.transform()->position();
    bool found = false;
    for (const Row& row : gen->rows) {
        const GameObject* corner = row.cornerPart.get();
        if (!corner || !corner->activeInHierarchy() || Dot(row.currDir, heading) < 0.9f) continue;
        const Vector3 c = corner->transform()->position();
        const float s = Dot(pos - c, heading);
        // On the road that leads into this cell, before its far edge.
        if (s > kCellHalf || std::fabs(Dot(pos - c, side)) > kCellHalf + 1.f) continue;
        if (!found || s > along) {
            found = true;
            centre = c;
            along = s;
        }
    }
    return found;
}

void AutoPilot::Drive(CarController& car) {
    const GameManager* gm = GameManager::instance.get();
    const bool canDrift = car.state == CarState::MoveForward && car.cornerPassed && car.stopFlag == 0 &&
                          !CarController::levelCompleted_Flag && !car.crashed && !car.die_Checker &&
                          !(gm && gm->isPaused);
    Vector3 c;
    float s = 0.f;
    if (!canDrift || !NextCorner(car, c, s)) return;
    if (!hasTarget_ || glm::distance(c, target_) > 1.f) {
        hasTarget_ = true;
        target_ = c;
        pressError_ = Error();
    }
    const float speed = car.currentSpeed > 0.f ? car.currentSpeed : car.carInfo->acceleration;
    // Early enough that the hold lasts well past the tap limit at any speed, late enough to stay
    // after the last corner's exit volume.
    const float lead = std::clamp(0.25f * speed, 10.5f, 24.f);
    const float perSecond = speed * std::max(Time::timeScale, 0.01f);
    if (s < -lead + pressError_ * perSecond) return;
    Down({Screen::width * 0.5f, Screen::height * kPressHeight});
    releaseError_ = Error();
    frozen_ = 0.f;
}

void AutoPilot::KeepHolding(CarController& car) {
    if (static_cast<float>(frames_) * step_ > kGiveUpSeconds || car.state == CarState::none || car.crashed) {
        Up();
        return;
    }
    // The help has stopped the car at the release point: let go, as its hint says.
    if (car.stopFlag == 1) {
        frozen_ += step_;
        if (frozen_ >= std::max(0.f, releaseError_)) Up();
        return;
    }
    const float s = Dot(car.transform()->position() - target_, car.currDirection);
    if (car.state != CarState::Drifting) {
        if (s > kCellHalf) Up();  // the drift never started; this corner is gone
        return;
    }
    // The car slides on along its old heading and turns where it is when the finger comes up;
    // the next frame moves it by `perFrame`: let go on the frame that leaves it nearest the centre.
    const float perFrame = car.currentSpeed * step_ * std::max(Time::timeScale, 0.f);
    if (s + 0.5f * perFrame >= releaseError_ * perFrame / step_) Up();
}
