/*
 * Hands out the installed leaderboard service, or a static null one while the pointer is null.
 */
#include "engine/services/LeaderboardService.h"

namespace {
LeaderboardService* gInstalled = nullptr;
}

LeaderboardService& LeaderboardService::Get() {
    static NullLeaderboardService none;
    return gInstalled ? *gInstalled : none;
}

void LeaderboardService::Install(LeaderboardService* service) { gInstalled = service; }
