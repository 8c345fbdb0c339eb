#include "game/ui/MainScreen.h"

bool MainScreen::isHelpShowOnce = false;
bool MainScreen::IsStartFromMainScreen = false;
MainScreen::HelpType MainScreen::helpType = MainScreen::HelpType::fromMainMenu;

void MainScreen::ResetStatics() {
    isHelpShowOnce = false;
    IsStartFromMainScreen = false;
    helpType = HelpType::fromMainMenu;
}
