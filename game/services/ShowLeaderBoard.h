#pragma once
#include "engine/core/Component.h"

// The leaderboard button: opens the service's view of the board.
class ShowLeaderBoard : public Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void ShowLeaderBoardInfo();
};
