#include "game/ui/MainScreen.h"

bool MainScreen::isHelpShowOnce = false;
bool MainScreen::IsStartFromMainScreen = false;

void MainScreen::ResetStatics() {
    isHelpShowOnce = false;
    IsStartFromMainScreen = false;
}
