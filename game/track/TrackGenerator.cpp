/*
 * Builds the road as a queue of rows, each joining one heading to the next. Start draws the
 * headings, fills a pool of straight tiles and lays the first rows. After that CornerPassed shifts
 * the headings by one, drops the oldest row from the second corner on and, outside missions, lays
 * another. GenerateNextRow makes a row's corner, fills in its tiles, places it at currentPos and
 * keeps the returned position for the following row. Planned lists are used up before random draws
 * take over.
 */
#include "game/track/TrackGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "game/core/GameManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/BuildingBlocksManager.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/track/StraightLanePrefabHolder.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"

namespace {
// These lead the pool, so the earliest pooled tiles laid carry the stage's look.
constexpr int kStageLookTiles = 6;
constexpr int kMissionLastRowTiles = 30;

// Missions and the help's lessons lay a finite track that ends at a finish; only the endless run
// keeps laying rows.
bool IsMissionScene() {
    GameManager* gm = GameManager::instance.get();
    return gm && gm->sceneType != SceneType::Endless;
}

int Stage() { return UpgradeScore_Manager::stage_Index; }

// (stage - 1) mod n, never negative, for per-stage looks.
int StageSlot(int n) {
    if (n <= 0) return 0;
    // Stages 0 and 1 both give slot 0; with n = 11, stage 12 wraps back to 0.
    return std::max(Stage() - 1, 0) % n;
}

float TurnSign(const Vector3& curr, const Vector3& next) { return glm::cross(curr, next).y; }
}  // namespace

// Repeats keep the draw even: {1, 1, 2, 2} picks set 1 or 2 with equal chance.
TrackGenerator::TrackGenerator()
    : sets_Array{{0},  {1, 1, 2, 2},     {3, 3, 4, 4},     {5, 5, 6, 6},     {7}, {8, 8, 9, 9},
                 {10}, {11, 11, 12, 12}, {13, 13, 14, 14}, {15, 15, 16, 16}, {17}} {}

void TrackGenerator::Awake() {
    CarController::track = this;
    Initial_Corner_Checker = false;
    FindCompanions();
    if (envUpgradeManager) envUpgradeManager->fillENV_GameObject_Array(rowsToSpawn + 4);
}

void TrackGenerator::FindCompanions() {
    if (!buildingBlocksManager) buildingBlocksManager = GetComponent<BuildingBlocksManager>();
    if (!envUpgradeManager) envUpgradeManager = GetComponent<ENV_Upgrade_Manager>();
    if (buildingBlocksManager) buildingBlocksManager->leftCornerArrayLength = static_cast<int>(leftCornerArray.size());
}

void TrackGenerator::Start() {
    // A companion added after this component woke is picked up here.
    FindCompanions();
    if (envUpgradeManager && envUpgradeManager->ENV_GameObject_Array.empty())
        envUpgradeManager->fillENV_GameObject_Array(rowsToSpawn + 4);
    const int style = buildingBlocksManager ? buildingBlocksManager->currentBuildingBlockNumber : 0;
    if (style >= 0 && style < static_cast<int>(leftCornerArray.size())) leftCorner = leftCornerArray[style];
    if (!defaultStraight) Debug::Log("Straight tiles array is not populated (in TrackGenerator)");
    if (!leftCorner) Debug::Log("LeftCorner track tile is not assigned to TrackGenerator");
    // The order matters: InitializeTrack reads these headings and takes its tiles from the pool.
    PrepareDirections();
    CacheStraightTiles();
    InitializeTrack();
}

Vector3 TrackGenerator::GetDirections(int index) {
    // Covers a caller that asks before Start has drawn the headings.
    if (directions.empty()) return Vec3::forward;
    return directions[std::clamp(index, 0, static_cast<int>(directions.size()) - 1)];
}

void TrackGenerator::PrepareDirections() {
    directions.clear();
    directions.reserve(static_cast<size_t>(std::max(rowsToSpawn, 0)) + 1);
    directions.push_back(Vec3::forward);
    // Ends with one heading more than there are rows, so the turn after the last row is already
    // settled.
    for (int i = 0; i < rowsToSpawn; ++i) directions.push_back(GetNextDirection(directions.back()));
}

Vector3 TrackGenerator::GetNextDirection(const Vector3& h) {
    int b = 0;
    if (turnsTaken_ < plannedTurns.size()) {
        // Only the sign counts, and 0 counts as +1. Planned turns may repeat freely, but still
        // enter the history below.
        b = plannedTurns[turnsTaken_++] < 0 ? -1 : 1;
    } else {
        b = 2 * Random::Range(0, 2) - 1;
        // With a history of {1, 1}, a draw of 1 becomes -1, so a random turn never makes a third
        // in a row.
        if (lastDirectionArray[0] == b && lastDirectionArray[1] == b) b = -b;
    }
    lastDirectionArray[0] = lastDirectionArray[1];
    lastDirectionArray[1] = b;
    const Vector3 turned = Quat::AngleAxis(90.f * static_cast<float>(b), Vec3::up) * h;
    // Headings stay exact axis vectors, so comparisons and positions never drift.
    return {std::round(turned.x), std::round(turned.y), std::round(turned.z)};
}

void TrackGenerator::CacheStraightTiles() {
    straightPool.clear();
    straightPool.reserve(static_cast<size_t>(kStageLookTiles + std::max(maxRowLength, 0)));
    const Prefab& stageLook =
        straightArray.empty() ? defaultStraight : straightArray[StageSlot(static_cast<int>(straightArray.size()))];
    for (int i = 0; i < kStageLookTiles; ++i) straightPool.emplace_back(NewTile(stageLook));
    for (int i = 0; i < maxRowLength; ++i) straightPool.emplace_back(NewTile(defaultStraight));
}

void TrackGenerator::InitializeTrack() {
    currentPos = -tileSize * directions[0];
    const bool mission = IsMissionScene();
    for (int i = 0; i < rowsToSpawn; ++i) {
        // Must be set before the row is generated, because its tile count and finish depend on it.
        if (mission && i == rowsToSpawn - 1) isLastRowOfMission = true;
        if (i == 0) {
            // Equal headings give a turn of 0, so the first row gets no corner.
            GenerateNextRow(Vec3::forward, directions[0]);
            continue;
        }
        if (i == 1) Initial_Corner_Checker = true;
        GenerateNextRow(directions[i - 1], directions[i]);
    }
}

bool TrackGenerator::LayingMissionEnd() const { return isLastRowOfMission && IsMissionScene(); }

void TrackGenerator::GenerateNextRow(const Vector3& curr, const Vector3& next) {
    const float turn = TurnSign(curr, next);
    right = turn < 0.f;
    if (Initial_Corner_Checker) {
        Initial_Corner_Checker = false;
        TapHelper::is_Help_Corner_Right = right;
    }
    Row row(curr, next);
    const Prefab* droppingLane = nullptr;
    if (turn != 0.f) {
        GameObject* corner = MakeCorner(row);
        auto* holder = corner->GetComponent<StraightLanePrefabHolder>();
        // Without the tag, the holder and its prefab, the row falls back to ordinary straight
        // tiles.
        if (corner->CompareTag("DroppingLaneCorner") && holder && holder->droppingLane)
            droppingLane = &holder->droppingLane;
    }
    const int length = lengthsTaken_ < plannedRowLengths.size() ? plannedRowLengths[lengthsTaken_++]
                                                                : Random::Range(minRowLength, maxRowLength);
    // On a mission's last row the length only marks the finish. On other rows both numbers are
    // equal, so the fill loops end before reaching the mark.
    const int tileCount = LayingMissionEnd() ? kMissionLastRowTiles : length;
    FillTiles(row, droppingLane, tileCount, length);
    currentPos = row.PlaceRow(currentPos, tileSize, right);
    // Runs after PlaceRow because it needs currentPos already moved on to the next corner cell.
    if (envUpgradeManager) envUpgradeManager->addENVGameObject(currentPos, right, row.currDir);
    rows.push_back(std::move(row));
}

GameObject* TrackGenerator::MakeCorner(Row& row) {
    BuildingBlocksManager* blocks = buildingBlocksManager.get();
    // While the hold help of a first stage still runs, every corner is the first-run style.
    if (blocks && Stage() <= 1 && TapHelper::countHelpShown <= 1) blocks->currentBuildingBlockNumber = 0;
    int style = blocks ? blocks->currentBuildingBlockNumber : 0;
    if (stylesTaken_ < plannedStyles.size()) style = plannedStyles[stylesTaken_++];
    // The double remainder also brings negative styles into range: with 5 styles, 7 gives 2 and -1
    // gives 4.
    const int count = static_cast<int>(leftCornerArray.size());
    // A scene with fewer styles than the stage tables name reuses its own from the start.
    leftCorner = count > 0 ? leftCornerArray[((style % count) + count) % count] : Prefab{};
    // Off until the row is placed: its pieces wake once, there.
    GameObject* corner = Object::InstantiateInactive(leftCorner);
    GenerateBuilding(corner->transform());
    row.cornerPart = corner;
    // Comes after the style was read, so a change made here counts from the next corner.
    if (blocks) {
        ++blocks->cornersCreatedCount;
        blocks->setCurrentBuildingBlockNumber();
    }
    return corner;
}

void TrackGenerator::FillTiles(Row& row, const Prefab* droppingLane, int tileCount, int finishAt) {
    const auto tiles = static_cast<size_t>(std::max(tileCount, 0));
    // Takes over the dropped row's list when it has the room, which saves allocating a new one in
    // the middle of a run.
    if (row.activeParts.capacity() < tiles && spareParts_.capacity() >= tiles) {
        row.activeParts.swap(spareParts_);
        row.activeParts.clear();
    }
    row.activeParts.reserve(tiles);
    if (droppingLane) {
        for (int j = 0; j < tileCount; ++j) {
            GameObject* tile = NewTile(*droppingLane);
            if (j == finishAt) AttachFinish(tile);
            row.activeParts.emplace_back(tile);
        }
        return;
    }
    const int pooled = static_cast<int>(straightPool.size());
    // The pool runs short: with 2 pooled and 5 needed, both are used and 3 are made new.
    if (pooled < tileCount) {
        row.activeParts.insert(row.activeParts.end(), straightPool.begin(), straightPool.end());
        straightPool.clear();
        for (int k = 0; k < tileCount - pooled; ++k) {
            GameObject* tile = NewTile(defaultStraight);
            if (k == finishAt) AttachFinish(tile);
            row.activeParts.emplace_back(tile);
        }
        return;
    }
    for (int j = 0; j < tileCount; ++j) {
        if (j == finishAt)
            if (GameObject* tile = straightPool[j].get()) AttachFinish(tile);
        row.activeParts.push_back(straightPool[j]);
    }
    // Tiles handed out must leave the pool, or the next row would hold the same objects.
    straightPool.erase(straightPool.begin(), straightPool.begin() + tileCount);
}

GameObject* TrackGenerator::NewTile(const Prefab& tile) { return Object::InstantiateInactive(tile); }

void TrackGenerator::AttachFinish(GameObject* tile) {
    if (LayingMissionEnd() && finishTrigger) Object::Instantiate(finishTrigger, tile->transform());
}

void TrackGenerator::GenerateBuilding(Transform* parent) {
    const std::vector<int>& choices = sets_Array[StageSlot(static_cast<int>(sets_Array.size()))];
    const int setNumber = choices[Random::Range(0, static_cast<int>(choices.size()))];
    // A scene with fewer sets than the table names leaves this corner without a building.
    if (setNumber >= static_cast<int>(sets.size())) return;
    GameObject* set = Object::InstantiateInactive(sets[setNumber]);
    // The set's own placement is its offset from the corner template.
    set->transform()->SetParent(parent, true);
    set->SetActive(true);  // it wakes with the corner
}

void TrackGenerator::CornerPassed() {
    GameManager* gm = GameManager::instance.get();
    const int corners = gm ? gm->GetCorners() : ++cornersWithoutManager_;
    // The first corner drops nothing, so one passed row stays behind the car; from then on one
    // goes per corner.
    if (corners > 1) DeleteLastRow();
    if (directions.empty()) return;  // not set up yet
    directions.erase(directions.begin());
    directions.push_back(GetNextDirection(directions.back()));
    // Missions still shift their headings above, so index 0 stays the current one, but their rows
    // were all laid at the start.
    if (IsMissionScene()) return;
    const size_t count = directions.size();
    if (count < 3) return;
    // With rowsToSpawn = 5 there are 6 headings: index 3 belongs to the last row laid, index 4 to
    // the new one, and index 5 waits for the next call.
    GenerateNextRow(directions[count - 3], directions[count - 2]);
}

void TrackGenerator::DeleteLastRow() {
    if (rows.empty()) return;
    Row& oldest = rows.front();
    // The row is behind the car: its freeing need not all land on the corner's frame.
    if (GameObject* corner = oldest.cornerPart.get()) Object::DestroyAndFreeLater(corner);
    for (const Ref<GameObject>& tile : oldest.activeParts)
        if (GameObject* go = tile.get()) Object::DestroyAndFreeLater(go);
    // Rescued before pop_front destroys the row; clear() lets go of the tiles but keeps the
    // capacity that FillTiles looks for.
    spareParts_ = std::move(oldest.activeParts);
    spareParts_.clear();
    rows.pop_front();
}
