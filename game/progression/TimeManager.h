#pragma once
#include <string>

#include "engine/core/Calendar.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"

// Counts the consecutive calendar days with a main-screen visit. One second after each load of the
// scene it was created in, it compares today (the calendar's date) with the stored first day of
// the streak and extends the streak, restarts it or leaves it, announcing every change.
class TimeManager : public Component {
public:
    static Ref<TimeManager> instance;
    static Event<int> OnconsecutiveDay;  // the streak length, whenever it starts, grows or restarts

    std::string launchNotificationSceneName;
    CalendarDateTime currentDateTime;
    std::string strPrevDateTime;
    CalendarDateTime prev_DateTime;

    // The comparison itself (what the routine runs after its second).
    void CheckConsecutiveDay();

    void Awake() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void OnSceneLoaded(Scene scene, LoadSceneMode mode);
    Routine DayCheck();
    void StartStreak(int length);

    bool registered_ = false;
    Coroutine dayCheck_;
};
