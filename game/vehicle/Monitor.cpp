/*
 * Defines the shared turn side, which starts at zero, running straight.
 */
#include "game/vehicle/Monitor.h"

int Monitor::direction = 0;
