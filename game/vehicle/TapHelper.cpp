#include "game/vehicle/TapHelper.h"

int TapHelper::holdFlag = 0;
int TapHelper::countHelpShown = 0;
bool TapHelper::is_Help_Corner_Right = true;
Event<> TapHelper::OnHold;

void TapHelper::ResetStatics() {
    holdFlag = 0;
    countHelpShown = 0;
    is_Help_Corner_Right = true;
    OnHold.Clear();
}
