/*
 * Defines the chosen vehicle's number, shared by the selection cards.
 */
#include "game/progression/PlayerSelectionData.h"

int PlayerSelectionData::targetNumber = 0;

void PlayerSelectionData::ResetStatics() { targetNumber = 0; }
