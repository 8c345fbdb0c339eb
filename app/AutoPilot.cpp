#include "app/AutoPilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "content/autodrive/CornerDriver.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/missions/GameManager_Missions.h"
#include "game/missions/MissionWreckCue.h"
#include "game/progression/DailyRewardHandler.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"

namespace {
constexpr float kPressHeight = 0.25f;  // of the screen: well inside the lower part that drifts
constexpr float kReactSeconds = 0.5f;  // a person looks at a new button before pressing it
constexpr float kGiveUpSeconds = 6.f;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Buttons a person presses to go on with the game, told by their names and labels: a go-on word
// standing as a word of its own ("ok", not the end of "book"), and none of the words of a button
// that leaves for a menu, a shop, a link or a purchase.
bool GoesOn(GameObject& go) {
    std::string label = go.name;
    for (Text* t : go.GetComponentsInChildren<Text>()) label += " " + t->text;
    label = Lower(label);
    static const char* const kGoOn[] = {"play",  "play again", "continue", "resume",    "next",     "tap to",
                                        "claim", "close",      "ok",       "no thanks", "try again"};
    static const char* const kNot[] = {"pause", "player",  "video",  "watch", "menu",   "home",    "quit",
                                       "exit",  "setting", "shop",   "store", "buy",    "remove",  "rate",
                                       "share", "leader",  "how to", "help",  "levels", "vehicle", "language"};
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    const auto word = [&](const char* w) {
        const std::string_view sw(w);
        for (std::size_t at = label.find(sw); at != std::string::npos; at = label.find(sw, at + 1)) {
            const bool before = at == 0 || !isLetter(label[at - 1]);
            const bool after = at + sw.size() >= label.size() || !isLetter(label[at + sw.size()]);
            if (before && after) return true;
        }
        return false;
    };
    const auto has = [&](const char* w) { return label.find(w) != std::string::npos; };
    return std::any_of(std::begin(kGoOn), std::end(kGoOn), word) && std::none_of(std::begin(kNot), std::end(kNot), has);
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
    // Behind another window the game pauses and the bot waits; back in front it resumes.
    if (!Application::isFocused) return;
    GatherButtons();
    if (PassServiceScreen()) return;
    if (CloseUnlockCard()) return;
    if (ClaimDailyReward()) return;
    if (RetryMission()) return;
    if (PressGoOnButton()) return;
    if (car) Drive(*car);
}

// The buttons of active objects in the order a walk over every object finds them (oldest object
// first, then in the object's own order), from the buttons' own list: walking every object's
// components cost more than a game frame.
void AutoPilot::GatherButtons() {
    order_.clear();
    const std::vector<Button*>& all = Button::All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const GameObject* go = all[i]->gameObject();
        if (go && go->activeInHierarchy() && !go->IsDestroyPending()) order_.push_back({go->GetInstanceID(), i});
    }
    // Objects get rising ids as they are made; a button's place in the list breaks ties.
    std::sort(order_.begin(), order_.end());
    buttons_.clear();
    for (const auto& [id, i] : order_) buttons_.push_back(all[i]);
}

// The services' screens, passed as a person passes them: an ad is closed (a rewarded clip only
// once it has run out), a purchase dialog and the continue offer are turned down, the leaderboard
// is closed. True while one of them holds the screen.
bool AutoPilot::PassServiceScreen() {
    static const char* const kDismiss[] = {"AdCloseButton", "ClipDoneButton", "StoreCancelButton", "BoardCloseButton",
                                           "NOTHANKSButton"};
    bool clipPlaying = false;
    for (Button* b : buttons_) {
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

// A won vehicle's card: a person looks at it for a moment and presses OK. (The in-run panel slides
// away by itself, and the selection screen is never opened by the bot.)
bool AutoPilot::CloseUnlockCard() {
    for (Button* b : buttons_) {
        GameObject* go = b->gameObject();
        if (go->name != "UnlockCardOkButton" || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        const RectTransform* rt = RectTransform::Of(go);
        if (!rt || rt->screenRect().width <= 0.f) continue;
        const Vector2 c = Centre(rt->screenRect());
        GameObject* hit = UiSystem::Get().RaycastNow(c);
        // While the card still slides in, its button is not under the finger yet: wait.
        if (hit && (hit == go || hit->transform()->IsChildOf(go->transform()))) return PressAfterALook(go, c);
        return true;
    }
    return false;
}

// The day's reward on the main screen: a person presses CLAIM and watches the coins fly to the
// balance while the panel closes by itself. (The bot never opens the shop: it spends nothing.)
bool AutoPilot::ClaimDailyReward() {
    bool panelUp = false;
    for (const DailyRewardHandler* panel : FindObjectsOfType<DailyRewardHandler>(false))
        panelUp = panelUp || panel->IsOpen();
    if (!panelUp) return false;
    for (Button* b : FindObjectsOfType<Button>(false)) {
        GameObject* go = b->gameObject();
        if (go->name != "ClaimButton" || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        const RectTransform* rt = RectTransform::Of(go);
        if (!rt || rt->screenRect().width <= 0.f) continue;
        const Vector2 c = Centre(rt->screenRect());
        GameObject* hit = UiSystem::Get().RaycastNow(c);
        if (hit && (hit == go || hit->transform()->IsChildOf(go->transform()))) return PressAfterALook(go, c);
    }
    return true;  // opening, or closing after the claim: nothing under it can be pressed
}

bool AutoPilot::PressGoOnButton() {
    GameObject* found = nullptr;
    Vector2 at{0.f};
    for (Button* b : buttons_) {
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

// A mission left to the player, tried again as a person would: after a wreck the pulsing pause
// button and then RESTART, after the finish without the goal RETRY. True while it does so.
bool AutoPilot::RetryMission() {
    const auto* mission = dynamic_cast<const GameManager_Missions*>(GameManager::instance.get());
    const GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    if (!mission || !d) return false;
    const auto shown = [](const Ref<GameObject>& go) { return go && go->activeInHierarchy(); };
    const auto* cue = d->GetComponent<MissionWreckCue>();
    const char* wanted = nullptr;
    if (shown(d->PauseWindow) && cue && cue->Cued())
        wanted = "RESTARTButton";
    else if (cue && cue->Cued())
        wanted = "PauseButton";
    else if (shown(d->GameMissionFailedWindow))
        wanted = "RETRYButton";
    if (!wanted) return false;
    for (Button* b : FindObjectsOfType<Button>(false)) {
        GameObject* go = b->gameObject();
        const RectTransform* rt = RectTransform::Of(go);
        if (go->name != wanted || !b->isActiveAndEnabled() || !rt || rt->screenRect().width <= 0.f) continue;
        const Vector2 c = Centre(rt->screenRect());
        GameObject* hit = UiSystem::Get().RaycastNow(c);
        if (hit && (hit == go || hit->transform()->IsChildOf(go->transform()))) return PressAfterALook(go, c);
    }
    return false;
}

void AutoPilot::Drive(CarController& car) {
    if (!CornerDriver::CanDrift(car)) return;
    const std::optional<CornerDriver::Corner> corner = CornerDriver::NextCorner(car);
    if (!corner) return;
    if (!hasTarget_ || glm::distance(corner->centre, target_) > 1.f) {
        hasTarget_ = true;
        target_ = corner->centre;
        pressError_ = Error();
    }
    if (!CornerDriver::PressNow(car, corner->along, pressError_)) return;
    Down({Screen::width * 0.5f, Screen::height * kPressHeight});
    releaseError_ = Error();
    frozen_ = 0.f;
}

void AutoPilot::KeepHolding(CarController& car) {
    if (static_cast<float>(frames_) * step_ > kGiveUpSeconds) {
        Up();
        return;
    }
    switch (CornerDriver::WhileHeld(car, target_, step_, releaseError_)) {
        case CornerDriver::Hold::Keep:
            return;
        case CornerDriver::Hold::HelpFrozen:
            // A person lets go a moment after the car stops, as the help's hint says.
            frozen_ += step_;
            if (frozen_ >= std::max(0.f, releaseError_)) Up();
            return;
        case CornerDriver::Hold::Release:
        case CornerDriver::Hold::GiveUp:
            Up();
            return;
    }
}
