#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

// The leaderboard service: a local board kept by the game.
class LocalGameCenterManager : public Component {
public:
    static constexpr const char* LEADERBOARD_ID = "cornerline.endless.best";
    static Ref<LocalGameCenterManager> agent;
    struct Report {
        long long score;
        std::string board;
    };
    std::vector<Report> reported;

    void ReportScore(long long score, const std::string& leaderboardId);
    void Awake() override;
    static void ResetStatics();
    void OnDestroy() override;
};
