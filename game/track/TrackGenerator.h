#pragma once
#include <deque>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Prefab.h"
#include "game/track/Row.h"
#include "game/track/TrackManager.h"

class BuildingBlocksManager;
class ENV_Upgrade_Manager;
class GameObject;
class Transform;

// The procedural track: lays rows (a corner, then straight tiles) ahead of the car and drops
// the oldest one behind it each time the car leaves a corner.
class TrackGenerator : public TrackManager {
public:
    std::vector<Vector3> directions;  // upcoming headings, rowsToSpawn + 1 of them
    int rowsToSpawn = 5;
    bool isLastRowOfMission = false;
    float tileSize = 10.5f;
    int minRowLength = 3;               // inclusive
    int maxRowLength = 7;               // exclusive
    std::vector<Prefab> straightArray;  // a straight look per upgrade stage
    Prefab defaultStraight;
    Prefab leftCorner;                    // the corner style in use
    std::vector<Prefab> leftCornerArray;  // indexed by corner style
    std::deque<Row> rows;                 // oldest first
    std::vector<Ref<GameObject>> straightPool;
    Prefab finishTrigger;
    Vector3 currentPos{0.f};  // where the next corner cell goes
    bool Initial_Corner_Checker = false;
    bool right = false;
    Ref<BuildingBlocksManager> buildingBlocksManager;
    Ref<ENV_Upgrade_Manager> envUpgradeManager;
    std::vector<Prefab> sets;                  // building sets
    std::vector<std::vector<int>> sets_Array;  // set numbers per (stage - 1) mod 11
    int lastDirectionArray[2] = {0, 0};        // the last two turn signs, older first
    // A hand-laid track (the missions): while these lists last, the turns (+1 or -1 per corner),
    // the row lengths (row 0 first) and the corner styles (per corner) are taken from them in
    // order instead of being drawn.
    std::vector<int> plannedTurns;
    std::vector<int> plannedRowLengths;
    std::vector<int> plannedStyles;

    TrackGenerator();
    void Awake() override;
    void Start() override;

    Vector3 GetDirections(int index) override;
    void CornerPassed() override;

    Vector3 GetNextDirection(const Vector3& h);
    void GenerateNextRow(const Vector3& curr, const Vector3& next);
    void CacheStraightTiles();
    void InitializeTrack();
    void DeleteLastRow();
    void GenerateBuilding(Transform* parent);

private:
    void FindCompanions();
    void PrepareDirections();
    bool LayingMissionEnd() const;
    GameObject* MakeCorner(Row& row);
    void FillTiles(Row& row, const Prefab* droppingLane, int tileCount, int finishAt);
    GameObject* NewTile(const Prefab& tile);
    void AttachFinish(GameObject* tile);

    int cornersWithoutManager_ = 0;            // corner count when no run manager is present
    std::vector<Ref<GameObject>> spareParts_;  // the dropped row's tile list, room kept for the next
    // How much of each planned list has been used.
    std::size_t turnsTaken_ = 0, lengthsTaken_ = 0, stylesTaken_ = 0;
};
