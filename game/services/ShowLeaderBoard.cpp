/*
 * Connects the Button on the same object, from Awake until OnDestroy, to the leaderboard service,
 * which is asked to show the board whose id LocalGameCenterManager holds.
 */
#include "game/services/ShowLeaderBoard.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/services/LeaderboardService.h"
#include "engine/ui/Button.h"
#include "game/services/LocalGameCenterManager.h"

void ShowLeaderBoard::Awake() {
    if (auto* button = GetComponent<Button>()) button->onClick.Add(this, &ShowLeaderBoard::ShowLeaderBoardInfo);
}

void ShowLeaderBoard::OnDestroy() {
    if (auto* button = GetComponent<Button>()) button->onClick.Remove(this, &ShowLeaderBoard::ShowLeaderBoardInfo);
}

void ShowLeaderBoard::ShowLeaderBoardInfo() {
    Debug::Log("Show");
    LeaderboardService::Get().ShowBoard(LocalGameCenterManager::LEADERBOARD_ID);
}
