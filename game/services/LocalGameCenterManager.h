#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/LeaderboardService.h"

// The leaderboard: signs the local player in when it starts and reports scores on request.
class LocalGameCenterManager : public Component {
public:
    static Ref<LocalGameCenterManager> agent;  // the manager that started last
    static std::string LEADERBOARD_ID;         // copied from leaderBoardId at start
    static bool IsAuthenticated;

    std::string leaderBoardId = "id";
    // The board loaded after sign-in.
    struct Leaderboard {
        std::string id;
        std::vector<LeaderboardScore> scores;
    };
    Leaderboard m_Leaderboard;

    void Start() override;
    void OnDestroy() override;

    void ReportScore(long long score, const std::string& leaderboardID);
    void DidLoadLeaderboard(bool result);

    static void ResetStatics();

private:
    void InitLeaderboard();
};
