/*
 * Checks how the generator chooses headings, lays rows from its tile pool, decorates corners and
 * drops what is behind. Tests build a track and step one frame so that Start runs, then read the
 * set-up rows, pass corners one at a time, or configure zero rows and ask for a row by hand. Rows,
 * headings, pool and decoration ring are read straight from the components' fields. Stage,
 * decoration level and help side are static and outlive a track, so a test that depends on one
 * sets it before building.
 */
#include <set>
#include <string>

#include "tests/game/track/TrackTestSupport.h"

namespace {

// Looks at direct children only and returns the first match, or null when there is none, so a
// caller has to test the result before using it.
Transform* ChildNamed(GameObject* parent, const std::string& name) {
    for (Transform* c : parent->transform()->Children())
        if (c->gameObject()->name == name) return c;
    return nullptr;
}

// CompareTag adds 0 or 1 per direct child, so a finish nested deeper than a tile's own children
// would not be counted.
int CountFinishTriggers(const Row& row) {
    int n = 0;
    for (const auto& tile : row.activeParts)
        for (Transform* c : tile->transform()->Children()) n += c->gameObject()->CompareTag("FinishTrigger");
    return n;
}

// Turn signs of a heading sequence: +1 for a turn that turns +z into +x.
std::vector<int> TurnSigns(const std::vector<Vector3>& headings) {
    // Gives one sign fewer than there are headings, and none for an empty or single-entry list.
    // From (0,0,1) to (1,0,0) the cross product's y is 1, giving +1, the case where TurnsRight is
    // false. Going straight on has y = 0 and would be recorded as -1.
    std::vector<int> signs;
    for (size_t i = 1; i < headings.size(); ++i)
        signs.push_back(glm::cross(headings[i - 1], headings[i]).y > 0 ? 1 : -1);
    return signs;
}

// A failed ASSERT here returns from this helper only, so the calling test carries on. Lists
// shorter than three signs pass without a check.
void ExpectNoTripleTurn(const std::vector<int>& signs) {
    for (size_t i = 2; i < signs.size(); ++i)
        ASSERT_FALSE(signs[i] == signs[i - 1] && signs[i] == signs[i - 2])
            << "three turns the same way ending at " << i;
}

}  // namespace

using TrackGeneratorTest = TrackFixture;

TEST_F(TrackGeneratorTest, SetUpRegistersAndLaysTheFirstRowsFromTheOrigin) {
    TrackGenerator* gen = Build();
    EXPECT_EQ(CarController::track.get(), gen);
    ASSERT_EQ(gen->rows.size(), 5u);
    // There is one heading more than there are rows, because the heading after the last row is
    // already chosen.
    ASSERT_EQ(gen->directions.size(), 6u);
    EXPECT_VEC(gen->directions[0], Vector3(0, 0, 1));

    // The first row starts at the origin and runs straight on, so its two headings are equal and
    // it has no corner piece. Later rows begin with a corner.
    const Row& first = gen->rows[0];
    EXPECT_FALSE(first.cornerPart);
    EXPECT_VEC(first.currDir, Vector3(0, 0, 1));
    EXPECT_VEC(first.nextDir, Vector3(0, 0, 1));
    EXPECT_VEC(first.activeParts[0]->transform()->position(), Vector3(0, 0, 0));
    for (size_t i = 1; i < gen->rows.size(); ++i) {
        EXPECT_TRUE(gen->rows[i].cornerPart) << "row " << i;
        EXPECT_VEC(gen->rows[i].currDir, gen->rows[i - 1].nextDir);
    }
    EXPECT_FALSE(Debug::Contains("Straight tiles array is not populated"));
    EXPECT_FALSE(Debug::Contains("LeftCorner track tile is not assigned"));
}

TEST_F(TrackGeneratorTest, AOneRowTrackHasNoTurnFlag) {
    // The only row is the straight first one, so no corner is there to set the turn flag.
    TrackGenerator* gen = Build(TrackConfig().Rows(1));
    ASSERT_EQ(gen->rows.size(), 1u);
    EXPECT_FALSE(gen->right);
    EXPECT_FALSE(gen->rows[0].cornerPart);
}

TEST_F(TrackGeneratorTest, TheFirstRealCornerTellsTheHoldHelpItsSide) {
    std::set<bool> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // The reset removes the old run object, so the pointer to it must be cleared too: Build
        // starts a new run only when it is null.
        World::Get().Reset();
        run = nullptr;
        Random::InitState(seed);
        // Starting from true means a left first corner passes only if set-up really writes the
        // flag.
        TapHelper::is_Help_Corner_Right = true;
        TrackGenerator* gen = Build();
        // Row 0 has no corner, so the first real turn is the one at row 1.
        const bool firstCornerRight = TurnsRight(gen->rows[1]);
        EXPECT_EQ(TapHelper::is_Help_Corner_Right, firstCornerRight) << "seed " << seed;
        seen.insert(firstCornerRight);
    }
    EXPECT_EQ(seen.size(), 2u) << "the seeds should cover both sides";
}

TEST_F(TrackGeneratorTest, MissingTemplatesAreLoggedAndSetUpGoesOn) {
    // Without templates both messages are logged, yet all five row entries must still be made.
    TrackGenerator* gen = Build(TrackConfig().NoTemplates());
    EXPECT_TRUE(Debug::Contains("Straight tiles array is not populated (in TrackGenerator)"));
    EXPECT_TRUE(Debug::Contains("LeftCorner track tile is not assigned to TrackGenerator"));
    EXPECT_EQ(gen->rows.size(), 5u);
}

TEST_F(TrackGeneratorTest, HeadingsNeverTurnTheSameWayThreeTimesInARow) {
    // Several seeds are used because the turns are drawn at random; reseeding before Build makes
    // each sequence repeatable.
    for (uint64_t seed : {1u, 7u, 42u, 1234u, 99991u}) {
        World::Get().Reset();
        run = nullptr;
        Random::InitState(seed);
        TrackGenerator* gen = Build();
        std::vector<Vector3> headings{gen->directions.begin(), gen->directions.end()};
        // Each new heading is drawn from the previous one, continuing the sequence set-up began,
        // so the rule is also checked across the join between the two.
        for (int i = 0; i < 3000; ++i) headings.push_back(gen->GetNextDirection(headings.back()));
        for (const Vector3& h : headings) {
            ASSERT_EQ(std::abs(h.x) + std::abs(h.z), 1.f);
            ASSERT_EQ(h.y, 0.f);
        }
        const std::vector<int> signs = TurnSigns(headings);
        ExpectNoTripleTurn(signs);
        int doubles = 0;
        // Without this count, a generator that strictly alternated left and right would also pass
        // the triple-turn check.
        for (size_t i = 1; i < signs.size(); ++i) doubles += signs[i] == signs[i - 1];
        EXPECT_GT(doubles, 0) << "two turns the same way are allowed and should occur";
    }
}

TEST_F(TrackGeneratorTest, TwoTurnsOneWayForceTheNextTheOtherWay) {
    TrackGenerator* gen = Build();
    // A free draw could come out right by chance, so the forced result is asked for 40 times in
    // each direction.
    for (int draw = 0; draw < 40; ++draw) {
        // The array holds the signs of the last two turns, oldest first. With -1, -1 stored, the
        // next turn from +z must go to +x, and the history shifts to -1, 1.
        gen->lastDirectionArray[0] = gen->lastDirectionArray[1] = -1;
        EXPECT_VEC(gen->GetNextDirection({0, 0, 1}), Vector3(1, 0, 0));
        EXPECT_EQ(gen->lastDirectionArray[0], -1);
        EXPECT_EQ(gen->lastDirectionArray[1], 1);
        gen->lastDirectionArray[0] = gen->lastDirectionArray[1] = 1;
        EXPECT_VEC(gen->GetNextDirection({0, 0, 1}), Vector3(-1, 0, 0));
        EXPECT_EQ(gen->lastDirectionArray[1], -1);
    }
}

TEST_F(TrackGeneratorTest, PassingCornersDropsTheOldestRowAndLaysOneAhead) {
    TrackGenerator* gen = Build();
    // Collects every heading in order, including those the generator later discards, so the turn
    // rule can be checked over the whole drive.
    std::vector<Vector3> laid{gen->directions.begin(), gen->directions.end()};

    PassCorner(gen);
    laid.push_back(gen->directions.back());
    EXPECT_EQ(gen->rows.size(), 6u) << "nothing is dropped at the first corner";
    // Row 0 is still the original first row here; its tile is held to confirm at the end that it
    // stays destroyed.
    const Ref<GameObject> firstTile = gen->rows[0].activeParts[0];

    for (int corner = 2; corner <= 25; ++corner) {
        // These references are taken before the corner is passed, because the row holding them is
        // removed by it. They test false once their object is destroyed.
        const Ref<GameObject> oldestCorner = gen->rows[0].cornerPart;
        const Ref<GameObject> oldestTile = gen->rows[0].activeParts.back();
        PassCorner(gen);
        ASSERT_EQ(gen->rows.size(), 6u) << "corner " << corner;
        ASSERT_EQ(gen->directions.size(), 6u);
        EXPECT_FALSE(oldestTile) << "the dropped row's tiles are destroyed";
        // At corner 2 the dropped row is the first one, which never had a corner piece, so its
        // reference is null from the start and would prove nothing.
        if (corner > 2) {
            EXPECT_FALSE(oldestCorner);
        }
        laid.push_back(gen->directions.back());
        // Rows chain: each starts where the last one ended and turns from its heading.
        for (size_t i = 1; i < gen->rows.size(); ++i) {
            const Row& prev = gen->rows[i - 1];
            const Row& row = gen->rows[i];
            ASSERT_VEC(row.currDir, prev.nextDir);
            const Vector3 lastTile = prev.activeParts.back()->transform()->position();
            EXPECT_VEC(row.cornerPart->transform()->position(), lastTile + gen->tileSize * prev.nextDir);
        }
        // The newest heading belongs to the row not yet laid. With six headings, the last row ends
        // on index 4 and index 5 waits for the next corner.
        EXPECT_VEC(gen->rows.back().nextDir, gen->directions[gen->directions.size() - 2]);
    }
    EXPECT_FALSE(firstTile);
    ExpectNoTripleTurn(TurnSigns(laid));
}

struct TurnCase {
    Vector3 curr, next;
    bool right;
};

class RowPlacementTest : public TrackFixture, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RowPlacementTest, CornerAndTilesSitOnTheGridAndMirrorForTheOtherSide) {
    const TurnCase c = GetParam();
    // Zero rows leaves the grid empty so one row can be laid by hand, and the length range
    // excludes its upper end, so 3 to 4 always means three tiles.
    TrackGenerator* gen = Build(TrackConfig().Rows(0).Length(3, 4));
    // A start away from the origin shows that positions are taken relative to currentPos.
    const Vector3 start{21.f, 0.f, -10.5f};
    gen->currentPos = start;
    gen->GenerateNextRow(c.curr, c.next);

    ASSERT_EQ(gen->rows.size(), 1u);
    const Row& row = gen->rows[0];
    EXPECT_EQ(gen->right, c.right);
    Transform* corner = row.cornerPart->transform();
    EXPECT_TRUE(row.cornerPart->activeSelf());
    EXPECT_VEC(corner->position(), start);
    EXPECT_VEC(Facing(corner), c.curr);
    EXPECT_VEC(corner->up(), Vector3(0, 1, 0));
    // Only x changes sign for the mirror; the template's own y and z scale must survive.
    EXPECT_VEC(corner->localScale(), Vector3(c.right ? 1.f : -1.f, kCornerScale.y, kCornerScale.z));
    // The template's -x side, after the mirror, is where the road goes.
    const Vector3 templateMinusX = Vector3(corner->localToWorldMatrix() * Vector4(-1, 0, 0, 0));
    EXPECT_VEC(templateMinusX, c.next);

    ASSERT_EQ(row.activeParts.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        Transform* tile = row.activeParts[k - 1]->transform();
        EXPECT_TRUE(row.activeParts[k - 1]->activeSelf());
        // For the turn from +z to -x, starting at x = 21, the tiles stand at x = 10.5, 0 and
        // -10.5.
        EXPECT_VEC(tile->position(), start + static_cast<float>(k) * 10.5f * c.next);
        EXPECT_VEC(Facing(tile), c.next);
    }
    // The position moves on by the corner cell plus three tiles, so the next corner lands just
    // past the last tile: x = 21 - 42 = -21 in the same case.
    EXPECT_VEC(gen->currentPos, start + 4.f * 10.5f * c.next);

    // The decoration of this corner stands at the next cell, turned and mirrored like the corner.
    auto* env = gen->GetComponent<ENV_Upgrade_Manager>();
    Transform* deco = env->ENV_GameObject_Array[0]->transform();
    EXPECT_TRUE(deco->gameObject()->activeSelf());
    EXPECT_VEC(deco->position(), gen->currentPos);
    EXPECT_VEC(Facing(deco), c.curr);
    EXPECT_EQ(deco->localScale().x, c.right ? 1.f : -1.f);
    // Slot 0 was used for this row, so the ring now points at slot 1.
    EXPECT_EQ(env->currentENVGameObject_Index, 1);
}

// The cases include both turn sides from +z and from +x, and one turn from each of -z and -x.
INSTANTIATE_TEST_SUITE_P(BothSides, RowPlacementTest,
                         ::testing::Values(TurnCase{{0, 0, 1}, {-1, 0, 0}, true}, TurnCase{{0, 0, 1}, {1, 0, 0}, false},
                                           TurnCase{{1, 0, 0}, {0, 0, 1}, true}, TurnCase{{1, 0, 0}, {0, 0, -1}, false},
                                           TurnCase{{0, 0, -1}, {1, 0, 0}, true},
                                           TurnCase{{-1, 0, 0}, {0, 0, 1}, false}));

struct PoolCase {
    int stage;
    int lookIndex;
};

class StraightPoolTest : public TrackFixture, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(StraightPoolTest, TheFirstSixTilesCarryTheStageLookThenThePoolRunsOut) {
    UpgradeScore_Manager::stage_Index = GetParam().stage;
    TrackGenerator* gen = Build(TrackConfig().Rows(0).Length(4, 5).StageLooks(4));
    ASSERT_EQ(gen->straightPool.size(), 11u);
    for (const auto& tile : gen->straightPool) EXPECT_FALSE(tile->activeSelf());

    // Laying rows empties the pool, so its tiles' addresses are noted first to tell pooled tiles
    // from new ones.
    std::set<GameObject*> pooled;
    for (const auto& tile : gen->straightPool) pooled.insert(tile.get());
    const std::string look = "stage_look_" + std::to_string(GetParam().lookIndex);
    // Four rows of four tiles ask for 16, five more than the pool's 11.
    for (int i = 0; i < 4; ++i) gen->GenerateNextRow({0, 0, 1}, {0, 0, 1});

    std::vector<Ref<GameObject>> laid;
    for (const Row& row : gen->rows) {
        ASSERT_EQ(row.activeParts.size(), 4u);
        laid.insert(laid.end(), row.activeParts.begin(), row.activeParts.end());
    }
    for (int i = 0; i < 16; ++i) {
        // Tiles 0 to 5 have the stage look, 6 to 10 are plain pooled tiles, and 11 to 15 are plain
        // new copies.
        EXPECT_EQ(laid[i]->name, i < 6 ? look : "straight") << "tile " << i;
        // Pooled tiles first, in pool order; the rest are made when the pool is short.
        EXPECT_EQ(pooled.count(laid[i].get()), i < 11 ? 1u : 0u) << "tile " << i;
        EXPECT_TRUE(laid[i]->activeSelf());
    }
    EXPECT_TRUE(gen->straightPool.empty());
}

// With four looks, stage 6 wraps to (6 - 1) % 4 = 1, while a stage of -1 gets look 0.
INSTANTIATE_TEST_SUITE_P(Stages, StraightPoolTest,
                         ::testing::Values(PoolCase{1, 0}, PoolCase{3, 2}, PoolCase{4, 3}, PoolCase{6, 1},
                                           PoolCase{-1, 0}));

TEST_F(TrackGeneratorTest, ADroppingLaneCornerMakesItsRowFreshAndLeavesThePool) {
    TrackGenerator* gen = Build(TrackConfig().Rows(0).Length(3, 4).Dropping({0}));
    // Style 0 is the only dropping-lane corner, so the choice is pinned to it after set-up and
    // before the row is laid.
    gen->buildingBlocksManager->currentBuildingBlockNumber = 0;
    gen->currentPos = Vector3(0.f);
    const std::vector<Ref<GameObject>> before = gen->straightPool;
    gen->GenerateNextRow({0, 0, 1}, {1, 0, 0});

    // The row's tiles come from the corner's own lane template, so the pool must keep the same
    // tiles in the same order.
    EXPECT_EQ(gen->straightPool, before);
    const Row& row = gen->rows[0];
    EXPECT_EQ(row.cornerPart->tag, "DroppingLaneCorner");
    ASSERT_EQ(row.activeParts.size(), 3u);
    for (const auto& tile : row.activeParts) {
        EXPECT_EQ(tile->name, "dropping_lane");
        EXPECT_TRUE(tile->activeSelf());
    }
    EXPECT_VEC(row.activeParts[2]->transform()->position(), Vector3(3 * 10.5f, 0, 0));
}

struct MissionCase {
    int rowsToSpawn, minLen, maxLen;
    int finishTile;  // -1: none
    bool droppingLanes = false;
};

class MissionLastRowTest : public TrackFixture, public ::testing::WithParamInterface<MissionCase> {};

TEST_P(MissionLastRowTest, TheLastRowIsThirtyTilesWithTheFinishUnderTileL) {
    const MissionCase c = GetParam();
    // The run must exist before Build, which would otherwise start an endless one.
    StartRun(SceneType::Mission);
    TrackConfig cfg = TrackConfig().Rows(c.rowsToSpawn).Length(c.minLen, c.maxLen);
    if (c.droppingLanes) {
        // The corner style is not fixed here, so all 48 are made dropping-lane corners to be sure
        // the last row gets one.
        std::vector<int> all(48);
        for (int i = 0; i < 48; ++i) all[i] = i;
        cfg.Dropping(all);
    }
    TrackGenerator* gen = Build(cfg);
    ASSERT_EQ(gen->rows.size(), static_cast<size_t>(c.rowsToSpawn));
    EXPECT_TRUE(gen->isLastRowOfMission);
    // Comparing i + 1 leaves out the last row without subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < gen->rows.size(); ++i) {
        EXPECT_EQ(gen->rows[i].activeParts.size(), static_cast<size_t>(c.minLen));
        EXPECT_EQ(CountFinishTriggers(gen->rows[i]), 0);
    }
    const Row& last = gen->rows.back();
    ASSERT_EQ(last.activeParts.size(), 30u);
    EXPECT_EQ(CountFinishTriggers(last), c.finishTile < 0 ? 0 : 1);
    if (c.finishTile >= 0) {
        GameObject* tile = last.activeParts[c.finishTile].get();
        Transform* finish = ChildNamed(tile, "finish");
        ASSERT_NE(finish, nullptr);
        // The offset points straight up, so the tile's heading does not affect where the finish
        // stands.
        EXPECT_VEC(finish->position(), tile->transform()->position() + kFinishOffset);
        EXPECT_EQ(tile->name, c.droppingLanes ? "dropping_lane" : "straight");
    }
}

// L equals the minimum length in these cases. In the second, two rows of 4 take 8 of 11 pooled
// tiles, leaving 3, so the finish is at 3 + 4 = 7. In the third, 29 of 35 are taken, leaving 6 and
// needing 24 copies, too few to reach 29.
INSTANTIATE_TEST_SUITE_P(PoolCases, MissionLastRowTest,
                         ::testing::Values(MissionCase{1, 29, 30, 29},       // pool holds 35: tile L
                                           MissionCase{3, 4, 5, 7},          // 3 pooled, then new copy L = 4
                                           MissionCase{2, 29, 30, -1},       // 24 new copies: L is past them
                                           MissionCase{3, 4, 5, 4, true}));  // fresh dropping lanes

TEST_F(TrackGeneratorTest, AnEndlessRunNeverPlacesAFinish) {
    // The rows are as long as in the 29-tile mission cases, but Build starts an endless run by
    // default.
    TrackGenerator* gen = Build(TrackConfig().Rows(3).Length(29, 30));
    EXPECT_FALSE(gen->isLastRowOfMission);
    for (const Row& row : gen->rows) {
        EXPECT_EQ(row.activeParts.size(), 29u);
        EXPECT_EQ(CountFinishTriggers(row), 0);
    }
}

TEST_F(TrackGeneratorTest, AfterTheMissionsLastRowNothingMoreIsLaid) {
    StartRun(SceneType::Mission);
    TrackGenerator* gen = Build(TrackConfig().Rows(4));
    // As in an endless run, the first corner drops nothing, so all four rows remain.
    PassCorner(gen);
    EXPECT_EQ(gen->rows.size(), 4u);
    // Each later corner removes one row and adds none; the final repeated 0 passes a corner with
    // no rows left.
    for (size_t expected : {3u, 2u, 1u, 0u, 0u}) {
        PassCorner(gen);
        EXPECT_EQ(gen->rows.size(), expected);
        EXPECT_EQ(gen->directions.size(), 5u);
    }
}

class BuildingSetTest : public TrackFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BuildingSetTest, EachCornerCarriesASetOfItsStageAndMovesItAlong) {
    const int stage = GetParam();
    UpgradeScore_Manager::stage_Index = stage;
    TrackGenerator* gen = Build(TrackConfig().Rows(2));
    // The stage picks one of 11 groups and wraps, so stages 12 and 23 use the same group as stage
    // 1.
    const std::vector<int>& allowed = gen->sets_Array[(stage - 1) % 11];
    std::set<int> seen;
    std::set<bool> sides;
    // Sets are drawn at random, so 40 corners are passed to see each allowed set and both turn
    // sides.
    for (int corner = 0; corner < 40; ++corner) {
        PassCorner(gen);
        const Row& row = gen->rows.back();
        GameObject* cornerPiece = row.cornerPart.get();
        ASSERT_EQ(cornerPiece->transform()->childCount(), 2) << "the volume and one set";
        Transform* set = cornerPiece->transform()->GetChild(1);
        const std::string name = set->gameObject()->name;
        // The prefix is checked first because the number is parsed from the fifth character on, as
        // in set_17 giving 17.
        ASSERT_EQ(name.rfind("set_", 0), 0u) << name;
        const int number = std::stoi(name.substr(4));
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), number), allowed.end()) << "set " << number;
        seen.insert(number);
        sides.insert(TurnsRight(row));
        // Parented keeping its template placement, so it stays at that offset from the corner.
        EXPECT_VEC(set->position(), cornerPiece->transform()->TransformPoint(kSetOffset / kCornerScale));
        EXPECT_TRUE(set->gameObject()->activeInHierarchy());
    }
    EXPECT_EQ(seen, std::set<int>(allowed.begin(), allowed.end()));
    EXPECT_EQ(sides.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Stages, BuildingSetTest, ::testing::Values(1, 2, 5, 7, 11, 12, 13, 23));

TEST_F(TrackGeneratorTest, TheDecorationRingReusesItsCopies) {
    ENV_Upgrade_Manager::current_ENV_Upgrade_Index = 3;
    TrackGenerator* gen = Build(TrackConfig().Rows(3));
    auto* env = gen->GetComponent<ENV_Upgrade_Manager>();
    ASSERT_EQ(env->ENV_GameObject_Array.size(), 7u);
    std::vector<GameObject*> ring;
    for (const auto& copy : env->ENV_GameObject_Array) {
        EXPECT_EQ(copy->name, "env_3");
        ring.push_back(copy.get());
    }
    // Three rows used slots 0 to 2, so even the corner-free first row takes a decoration.
    EXPECT_EQ(env->currentENVGameObject_Index, 3);
    for (int i = 3; i < 7; ++i) EXPECT_FALSE(ring[i]->activeSelf()) << "slot " << i << " is not used yet";

    // Ten corners starting at slot 3 run through slot 6, wrap to 0 and end at 5, so every slot is
    // placed at least once after set-up.
    for (int corner = 0; corner < 10; ++corner) {
        const int slot = env->currentENVGameObject_Index;
        PassCorner(gen);
        EXPECT_EQ(env->currentENVGameObject_Index, (slot + 1) % 7);
        const Row& row = gen->rows.back();
        Transform* deco = ring[slot]->transform();
        EXPECT_VEC(deco->position(), gen->currentPos);
        EXPECT_VEC(Facing(deco), row.currDir);
        EXPECT_EQ(deco->localScale().x, TurnsRight(row) ? 1.f : -1.f);
    }
    // The same pointers in the same slots show that copies were moved, not replaced.
    for (size_t i = 0; i < ring.size(); ++i) EXPECT_EQ(env->ENV_GameObject_Array[i].get(), ring[i]);
}

TEST_F(TrackGeneratorTest, TheDecorationLookIsTheShopsLastWhenTheSceneHasFewer) {
    ENV_Upgrade_Manager::current_ENV_Upgrade_Index = 7;  // the shop's last level
    TrackGenerator* gen = Build(TrackConfig().Rows(1).EnvLooks(3));
    auto* env = gen->GetComponent<ENV_Upgrade_Manager>();
    ASSERT_EQ(env->ENV_GameObject_Array.size(), 5u);
    // Level 7 is beyond the three looks, so the last one, index 2, is shown.
    EXPECT_EQ(env->ENV_GameObject_Array[0]->name, "env_2");
}

// Until a shop has told it the level in this process, the ring shows the stored one (kept
// within the looks it has), never every level for free.
TEST_F(TrackGeneratorTest, WithoutAShopTheRingShowsTheStoredLevel) {
    struct Case {
        int stored;
        const char* look;
    };
    for (const Case c : {Case{1, "env_1"}, Case{0, "env_0"}, Case{9, "env_2"}, Case{-4, "env_0"}}) {
        // The level is static and survives each generator, so it is put back to -1, meaning not
        // told yet, for every case.
        ENV_Upgrade_Manager::current_ENV_Upgrade_Index = -1;
        PlayerPrefs::SetInt("currentIndex", c.stored);
        TrackGenerator* gen = Build(TrackConfig().Rows(1).EnvLooks(3));
        auto* env = gen->GetComponent<ENV_Upgrade_Manager>();
        ASSERT_FALSE(env->ENV_GameObject_Array.empty());
        EXPECT_EQ(env->ENV_GameObject_Array[0]->name, c.look) << c.stored;
        // The old track is destroyed and a frame stepped before the next case builds its own.
        Object::Destroy(gen->gameObject());
        w.Step();
    }
}

// The row left behind at a corner is freed over the frames after it; a restart in the meantime
// frees it with the old scene, and the new track lays and drops rows as the first one did.
TEST_F(TrackGeneratorTest, ARestartWhileADroppedRowWaitsToBeFreedLeavesNothingOfIt) {
    TrackGenerator* gen = nullptr;
    SceneManager::ClearBuild();
    // The builder runs again on every load, so gen and run then point at the new scene's objects.
    SceneManager::AddToBuild("Track", [&] {
        run = nullptr;
        StartRun();
        gen = MakeTrack(TrackConfig().Length(20, 21));  // rows longer than a frame's freeing
    });
    w.LoadScene("Track");
    w.Step();
    // The object count of a freshly laid track, which each restart has to return to.
    const std::size_t laid = World::Get().ObjectCount();
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        PassCorner(gen);
        const Ref<GameObject> oldestCorner = gen->rows[0].cornerPart;
        const Ref<GameObject> oldestTile = gen->rows[0].activeParts.back();
        // The first corner only lays a row; this second one drops the oldest.
        PassCorner(gen);
        EXPECT_FALSE(oldestCorner);
        EXPECT_FALSE(oldestTile);
        ASSERT_GT(World::Get().RetiringCount(), 0u) << "the dropped row is still to be freed";
        // Waiting objects must already be out of the world's list, so nothing still listed may be
        // marked for destruction.
        for (const auto& go : World::Get().Objects()) {
            if (!go) continue;
            EXPECT_FALSE(go->IsDestroyPending()) << go->name;
        }

        SceneManager::LoadScene("Track");
        w.Step();
        EXPECT_EQ(World::Get().RetiringCount(), 0u) << "freed with the old scene, not a frame later";
        w.Step();
        EXPECT_EQ(World::Get().ObjectCount(), laid);
        ASSERT_EQ(gen->rows.size(), 5u);
        for (const Row& row : gen->rows)
            for (const Ref<GameObject>& tile : row.activeParts) EXPECT_TRUE(tile && tile->activeInHierarchy());
    }
    // The scene builder captures this test's locals by reference, so it must not stay registered
    // after they are gone.
    SceneManager::ClearBuild();
}
