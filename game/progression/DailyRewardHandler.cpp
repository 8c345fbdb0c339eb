#include "game/progression/DailyRewardHandler.h"

Event<int> DailyRewardHandler::OnRewardRecieved;
Event<> DailyRewardHandler::OnRewardClosed;

void DailyRewardHandler::ResetStatics() {
    OnRewardRecieved.Clear();
    OnRewardClosed.Clear();
}
