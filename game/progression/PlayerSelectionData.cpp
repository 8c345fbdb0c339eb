#include "game/progression/PlayerSelectionData.h"

int PlayerSelectionData::targetNumber = 0;
