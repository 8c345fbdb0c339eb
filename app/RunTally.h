#pragma once
// Counts what happened in the runs of this process, for the headless summary and the bot's soak.
#include "engine/core/World.h"

class CarController;
class GameManager;

class RunTally : public EngineSystem {
public:
    RunTally() { order = 100; }
    void AfterLateUpdate() override;

    int perfectDrifts = 0;
    int corners = 0;
    int livesLost = 0;
    bool crashed = false;
    int cornersBeforeCrash = -1;  // -1 while no crash has happened
    int CornersSurvived() const { return cornersBeforeCrash >= 0 ? cornersBeforeCrash : corners; }

private:
    const CarController* car_ = nullptr;
    const GameManager* manager_ = nullptr;
    int lastFlag_ = 0, lastHits_ = 0, lastCorners_ = 0;
};
