#pragma once

// The level screen ("Levels"): the 30 levels with their status, the count of completed ones,
// and the way back to the main screen.
void BuildLevelsScene();
