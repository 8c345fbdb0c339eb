#include "game/progression/TimeManager.h"

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/progression/PlayerPresfManager.h"

Ref<TimeManager> TimeManager::instance;
Event<int> TimeManager::OnconsecutiveDay;

namespace {
constexpr const char* kStreakStart = "PreviousDateTime";
}

void TimeManager::Awake() {
    if (instance) return;  // a later tracker does nothing
    instance = this;
    registered_ = true;
    launchNotificationSceneName = SceneManager::GetActiveScene().name;
    SceneManager::sceneLoaded.Add(this, &TimeManager::OnSceneLoaded);
}

void TimeManager::OnDestroy() {
    if (!registered_) return;
    SceneManager::sceneLoaded.Remove(this, &TimeManager::OnSceneLoaded);
    if (instance.get() == this) instance.reset();
}

void TimeManager::OnSceneLoaded(Scene, LoadSceneMode) {
    // Loads in quick succession share one check, a second after the last of them.
    StopCoroutine(dayCheck_);
    dayCheck_ = StartCoroutine(DayCheck());
}

Routine TimeManager::DayCheck() {
    co_await WaitForSeconds{1.f};
    if (SceneManager::GetActiveScene().name != launchNotificationSceneName) co_return;
    CheckConsecutiveDay();
}

void TimeManager::StartStreak(int length) {
    PlayerPrefs::SetString(kStreakStart, Calendar::FormatDateTime(currentDateTime));
    PlayerPresfManager::SetPrefs_ConsecutiveDay(length);
    PlayerPresfManager::consecutiveDay = length;
    OnconsecutiveDay.Invoke(length);
}

void TimeManager::CheckConsecutiveDay() {
    currentDateTime = Calendar::Now();
    strPrevDateTime = PlayerPrefs::GetString(kStreakStart, "");
    if (strPrevDateTime.empty()) {
        // The first visit ever: today starts the streak the store already holds (1 when new).
        PlayerPrefs::SetString(kStreakStart, Calendar::FormatDateTime(currentDateTime));
        OnconsecutiveDay.Invoke(PlayerPresfManager::consecutiveDay);
        return;
    }
    if (!Calendar::ParseDateTime(strPrevDateTime, prev_DateTime)) {
        // A start date nobody can read would stop the count for good: today starts a new streak.
        Debug::LogWarning("PreviousDateTime '" + strPrevDateTime + "' is not a date; the streak starts again today");
        StartStreak(1);
        return;
    }
    const CalendarDate today = currentDateTime.date;
    const int length = PlayerPresfManager::consecutiveDay;
    const int64_t counted = Calendar::DayNumber(prev_DateTime.date) + length;
    const int64_t now = Calendar::DayNumber(today);
    if (now == counted) {
        PlayerPresfManager::SetPrefs_ConsecutiveDay(length + 1);
        PlayerPresfManager::consecutiveDay = length + 1;
        OnconsecutiveDay.Invoke(length + 1);
    } else if (now >= counted + 1) {
        StartStreak(1);  // at least one day without a visit
    } else if (now < Calendar::DayNumber(prev_DateTime.date)) {
        // A clock set back before the streak began would hold the streak still for as long as
        // it stays behind: today starts a new one.
        Debug::LogWarning("Today (" + Calendar::FormatDate(today) + ") is before the streak's start (" +
                          Calendar::FormatDate(prev_DateTime.date) + "); the streak starts again today");
        StartStreak(1);
    }
    // Otherwise today is already counted.
}

void TimeManager::ResetStatics() {
    instance.reset();
    OnconsecutiveDay.Clear();
}
