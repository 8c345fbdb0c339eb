#include "game/ui/MainScreen.h"

bool MainScreen::isHelpShowOnce = false;
bool MainScreen::IsStartFromMainScreen = false;
