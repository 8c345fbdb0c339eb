#pragma once
#include <vector>

#include "engine/core/Component.h"

// Chooses the corner style of each corner the generator makes: by stage, at random or in turn.
class BuildingBlocksManager : public Component {
public:
    int currentBuildingBlockNumber = 0;  // corner style for the next corner
    int cornersCreatedCount = 0;
    int leftCornerArrayLength = 0;  // number of corner styles, written by the generator
    int flag_StopEntry = 0;
    int nextTimeStartNumber = 1;
    bool showRandomBlocks = false;
    bool showStageBlocks = false;
    // Corner styles per stage, indexed by stage - 1.
    std::vector<std::vector<int>> blocksIndex_BasedonStage;

    BuildingBlocksManager();
    void Awake() override;
    // Called after each corner piece is made (cornersCreatedCount already raised).
    void setCurrentBuildingBlockNumber();

private:
    void ChooseInitialStyle();
    int RandomStyle() const;
};
