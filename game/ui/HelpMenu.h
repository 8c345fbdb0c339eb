#pragma once
#include "engine/core/Component.h"

// The help scenes' way on and out. No button sound: the help is quiet between its lessons.
class HelpMenu : public Component {
public:
    void SceneHelp2();
    // Leaves the help for the main screen; a level chosen before the help is dropped.
    void GoToMainMenu();
    // The end of the last lesson: a help opened from a level of the level list goes on to that
    // level (back to the list when it cannot be started); any other help returns to the main screen.
    void FinishHelp();
};
