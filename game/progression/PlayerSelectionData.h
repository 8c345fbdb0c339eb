#pragma once

// The vehicle chosen on the selection screen in this program run (0 until the screen is built).
struct PlayerSelectionData {
    static int targetNumber;
    static void ResetStatics();
};
