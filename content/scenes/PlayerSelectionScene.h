#pragma once

// The vehicle selection screen ("PlayerSelection"): every vehicle of the roster on a card with its
// model, three to a row; an unlocked card chooses its vehicle, a locked one opens the goal dialog
// with the goal, "current/goal" and a bar. BACK returns to the main screen.
void BuildPlayerSelectionScene();
