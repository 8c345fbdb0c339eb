/*
 * Keeps the streak of perfect drifts and the speed theme it drives. A long enough streak pays a
 * coin, raises the theme by one and starts counting again; a fault drops the theme to 0. Each
 * change of theme goes through ApplyTheme, which updates the world and the car's particles, so
 * currentTheme must be set before it is called. A mission can pin the theme, which overrides both
 * the rise and the fall. Theme and streak are static and shared with other classes.
 */
#include "game/themes/ThemeManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameManager.h"
#include "game/core/GameStatistics.h"
#include "game/missions/MissionValueHolder.h"
#include "game/progression/EvnUpgradeHandler.h"
#include "game/themes/EnvironmentHandler.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"

int ThemeManager::currentTheme = 0;
int ThemeManager::continuesPerfectDriftCount = 0;
Ref<ThemeManager> ThemeManager::themeManager;

void ThemeManager::Awake() { themeManager = this; }

void ThemeManager::Start() {
    c_PopupText = GetComponent<Complement_PopupText>();
    // Start clears the streak but leaves currentTheme as it was.
    continuesPerfectDriftCount = 0;
    UpdateFillingBar();
}

void ThemeManager::OnDestroy() {
    // If a newer manager has already registered itself, its reference is kept.
    if (themeManager.get() == this) themeManager.reset();
}

void ThemeManager::setContinuesPerfectDriftCount(bool isPerfectDrift, PopupMessageType messageType) {
    if (isPerfectDrift)
        PerfectDrift(messageType);
    else
        Fault(messageType);
}

void ThemeManager::PerfectDrift(PopupMessageType messageType) {
    ++continuesPerfectDriftCount;
    SoundManager::PlaySfx(SoundManager::SOUND_PERFECT_DRIFT);
    // The comparison is strict: were the constant 3, the fourth perfect drift in a row would
    // complete the streak.
    if (continuesPerfectDriftCount > ConstantVariables::themeIncrementConstant) {
        AddCoin();
        // At the last theme the streak still pays its coin and its pop-up.
        if (currentTheme + 1 < ThemeCount()) RaiseTheme();
        continuesPerfectDriftCount = 0;
        // Comes after the rise, so the praise names the theme just reached.
        if (c_PopupText) c_PopupText->ShowRewardPopUp(currentTheme, true, messageType);
    }
    if (GameManager* run = GameManager::instance.get()) {
        // Also uses the theme after any rise: the drift that lifts theme 2 to 3 scores 4, and the
        // multiplier becomes 4.
        run->AddScore(currentTheme + 1, "Perfect Drift");
        run->UpdateScoreMultiplier(currentTheme + 1);
    }
    // Every perfect drift made at x5 or x10 counts, not only the one that got there.
    if (currentTheme == 4) ++GameStatistics::Reach_X5_Speed_X_Times;
    if (currentTheme == 9) ++GameStatistics::Reach_X10_Speed_X_Times;
    // Drawn last, so a completed streak shows an empty bar.
    UpdateFillingBar();
}

void ThemeManager::RaiseTheme() {
    ++currentTheme;
    SoundManager::PlaySfx(SoundManager::SOUND_THEME_INCREMENT);
    // A pinned theme replaces the increment before the music and the look are chosen, so both
    // follow the pin.
    if (int pinned = 0; StaticTheme(pinned)) currentTheme = pinned;
    SoundManager::PlayMusicSpeedX(currentTheme);
    // The theme below is passed as the one being left, and its particles stay for 1 second to
    // overlap the new ones.
    ApplyTheme(currentTheme - 1, 1.f);
}

// Ignored once the level is completed. With a pinned theme only currentTheme is restored: the
// streak, music and pop-up stay as they are.
void ThemeManager::Fault(PopupMessageType messageType) {
    if (CarController::levelCompleted_Flag) return;
    if (int pinned = 0; StaticTheme(pinned)) {
        currentTheme = pinned;
        return;
    }
    // Remembered before the reset, because ApplyTheme needs it to switch off the old effects. The
    // limit keeps it within the groups that exist; with none it is -1, which is ignored as a
    // previous theme.
    const int previous = std::min(currentTheme, ThemeCount() - 1);
    currentTheme = 0;
    SoundManager::PlayMusicSpeedX(0);
    if (c_PopupText) c_PopupText->ShowRewardPopUp(0, false, messageType);
    continuesPerfectDriftCount = 0;
    ApplyTheme(previous, 0.f);
    if (GameManager* run = GameManager::instance.get()) run->UpdateScoreMultiplier(1);
    UpdateFillingBar();
}

void ThemeManager::ApplyTheme(int previousTheme, float particleDelay) {
    if (EnvironmentHandler* env = environmentHandler_ref.get()) env->changeTheme(currentTheme, previousTheme);
    changePartical(previousTheme, particleDelay);
}

// For callers that do not know the previous theme: it assumes the one below and switches it off
// without a delay.
void ThemeManager::changePartical() { changePartical(currentTheme - 1, 0.f); }

void ThemeManager::changePartical(int previousTheme, float switchOffDelay) {
    // Theme 0's group is never switched off: it stays on under the higher themes.
    if (previousTheme > 0 && previousTheme < ThemeCount())
        StartCoroutine(SwitchOffParticles(previousTheme, switchOffDelay));
    // The range check covers a car with fewer groups than the current theme, or none.
    if (currentTheme >= 0 && currentTheme < ThemeCount())
        playerParticalEffects[static_cast<std::size_t>(currentTheme)].SetActive(true);
}

Routine ThemeManager::SwitchOffParticles(int theme, float delay) {
    co_await WaitForSeconds{delay};
    // The car may have been re-made meanwhile with other groups.
    if (theme < ThemeCount()) playerParticalEffects[static_cast<std::size_t>(theme)].SetActive(false);
}

// Does nothing outside endless runs or when the display has no bar.
void ThemeManager::UpdateFillingBar() const {
    GameManager* run = GameManager::instance.get();
    if (!run || run->sceneType != SceneType::Endless) return;
    GamePlayScreenButtons* display = GamePlayScreenButtons::instance.get();
    Transform* bar = display ? display->FillingBar_ScoreMultiplier.get() : nullptr;
    if (!bar) return;
    Vector3 scale = bar->localScale();
    // Only the height follows the streak, one kBarStep for each drift; the other axes keep their
    // scale.
    scale.y = static_cast<float>(continuesPerfectDriftCount) * kBarStep;
    bar->SetLocalScale(scale);
}

void ThemeManager::AddCoin() {
    // The stored balance is the truth here: the shop's copy is loaded only on the main screen.
    const int balance = Mathf::SaturatingAdd(std::max(0, PlayerPrefs::GetInt(kCoinsKey, 0)), 1);
    PlayerPrefs::SetInt(kCoinsKey, balance);
    // Keeps the shop's in-memory copy equal to what was just stored.
    EvnUpgradeHandler::totalCoins = balance;
    char line[64];  // formatted in place: a coin is no reason to allocate
    std::snprintf(line, sizeof line, "A coin for a perfect streak, balance %d", balance);
    Debug::Log(line);
}

// Writes themeNumber only when it returns true; without a mission holder or its flag the caller's
// value stays unchanged.
bool ThemeManager::StaticTheme(int& themeNumber) {
    MissionValueHolder* values = MissionValueHolder::instance.get();
    if (!values || !values->is_Static_Theme_Flag) return false;
    themeNumber = values->static_Theme_Number;
    return true;
}

void ThemeManager::ResetStatics() {
    currentTheme = 0;
    continuesPerfectDriftCount = 0;
    themeManager.reset();
}
