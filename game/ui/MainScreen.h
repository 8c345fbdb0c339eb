#pragma once

// Flags of the main screen that outlive it.
struct MainScreen {
    static bool isHelpShowOnce;         // the in-run help has been completed once
    static bool IsStartFromMainScreen;  // the current run was started from the main screen
    static void ResetStatics();
};
