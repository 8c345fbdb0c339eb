#pragma once

// Flags of the main screen that outlive it.
struct MainScreen {
    // Where the help scenes were opened from: a level of the level list goes on to that level
    // once the help is over.
    enum class HelpType { fromMainMenu = 0, fromChallenges = 1 };

    static bool isHelpShowOnce;         // the in-run help has been completed once
    static bool IsStartFromMainScreen;  // the current run was started from the main screen
    static HelpType helpType;
    static void ResetStatics();
};
