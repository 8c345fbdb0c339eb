#pragma once
// The desktop's own services behind the game's service interfaces: house ads, the local store,
// the local leaderboard, the connection check and (with a window) the system's URL opener.
// Made before the first scene and dropped after the world has shut down.
#include <memory>
#include <optional>
#include <string>

#include "engine/services/ConnectionProbe.h"
#include "platform/local/HouseAdService.h"
#include "platform/local/LocalLeaderboard.h"
#include "platform/local/LocalStore.h"
#include "platform/local/NetworkProbe.h"
#include "platform/local/SystemUrlOpener.h"

class LocalServices {
public:
    // `probeAddress` empty: offline. `replayed`: the connection answers come from a recording
    // (Deliver them through scriptedProbe()). `openLinks`: links go to the system's browser.
    LocalServices(const std::string& probeAddress, bool replayed, bool openLinks);
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    // Between frames: an answer of the connection check that arrived, if any.
    std::optional<bool> LatchProbe();
    ScriptedConnectionProbe* scriptedProbe() { return scripted_.get(); }

    HouseAdService ads;
    LocalStore store;
    LocalLeaderboard board;

private:
    std::unique_ptr<NetworkProbe> network_;
    std::unique_ptr<ScriptedConnectionProbe> scripted_;
    std::unique_ptr<SystemUrlOpener> opener_;
};
