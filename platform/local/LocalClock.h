#pragma once
// The desktop's local date and time (the system's time zone), the clock the calendar asks.
#include "engine/core/Calendar.h"

CalendarDateTime LocalClockNow();
// Installs LocalClockNow as the calendar's platform clock.
void InstallLocalClock();
