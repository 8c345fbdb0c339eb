/*
 * Checks which corner style is chosen for a new corner: in turn, at random, from the stage's row,
 * or fixed to style 0 during the first-run help. Some tests set cornersCreatedCount by hand and
 * call setCurrentBuildingBlockNumber; others build a TrackGenerator and read the style from the
 * names of its corner parts. The chooser picks its first style as it wakes, so the stored stage
 * and scores must be set before it is made. Random choices are gathered in a set over many draws,
 * which exposes both styles that should not appear and styles that never do.
 */
#include <algorithm>
#include <set>
#include <string>

#include "tests/game/track/TrackTestSupport.h"

namespace {

// Corner parts carry their style number in their name, so a style can be read back from a built
// track: style 3 is corner_3.
std::string StyleName(int style) { return "corner_" + std::to_string(style); }

}  // namespace

class CornerStyleTest : public TrackFixture {
protected:
    // A bare style chooser, woken with the stored stage and scores as they are now.
    BuildingBlocksManager* MakeBlocks(int styles = 48) {
        // The script wakes inside AddComponent, so the first style is already chosen when the
        // style count is set on the next line. A test whose first style depends on that count has
        // to build a whole generator.
        auto* blocks = GameObject::Create("Blocks")->AddComponent<BuildingBlocksManager>();
        blocks->leftCornerArrayLength = styles;
        return blocks;
    }
};

TEST_F(CornerStyleTest, InTurnTheStyleAdvancesEveryThirdCornerAndWrapsToOne) {
    BuildingBlocksManager* blocks = MakeBlocks(5);
    blocks->currentBuildingBlockNumber = 3;
    // The style moves on at counts divisible by 3. Five styles are numbered 0 to 4, so from 3 it
    // goes to 4 at corner 3, wraps to 1 rather than 0 at corner 6, and reaches 2 at corner 9.
    const int expected[] = {3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4};
    for (int count = 1; count <= 15; ++count) {
        blocks->cornersCreatedCount = count;
        blocks->setCurrentBuildingBlockNumber();
        EXPECT_EQ(blocks->currentBuildingBlockNumber, expected[count - 1]) << "corner " << count;
        // Asking twice for the same corner does not advance twice.
        blocks->setCurrentBuildingBlockNumber();
        EXPECT_EQ(blocks->currentBuildingBlockNumber, expected[count - 1]) << "corner " << count;
    }
}

TEST_F(CornerStyleTest, RandomStylesNeverDrawTheFirstRunStyle) {
    BuildingBlocksManager* blocks = MakeBlocks(48);
    blocks->showRandomBlocks = true;
    blocks->cornersCreatedCount = 1;
    blocks->currentBuildingBlockNumber = 0;
    blocks->setCurrentBuildingBlockNumber();
    EXPECT_EQ(blocks->currentBuildingBlockNumber, 0) << "the first two corners keep the rule in turn";
    std::set<int> seen;
    // About 3000 draws over 47 styles give each some 64 chances, so a style missing from the set
    // is practically never bad luck. The expected 47 are styles 1 to 47, without 0.
    for (int count = 2; count < 3000; ++count) {
        blocks->cornersCreatedCount = count;
        blocks->setCurrentBuildingBlockNumber();
        ASSERT_GE(blocks->currentBuildingBlockNumber, 1);
        ASSERT_LT(blocks->currentBuildingBlockNumber, 48);
        seen.insert(blocks->currentBuildingBlockNumber);
    }
    EXPECT_EQ(seen.size(), 47u);
}

TEST_F(CornerStyleTest, StageStylesDrawFromTheStagesRow) {
    BuildingBlocksManager* blocks = MakeBlocks(48);
    blocks->showStageBlocks = true;
    for (int stage = 1; stage <= 12; ++stage) {
        UpgradeScore_Manager::stage_Index = stage;
        // Stages count from 1 and rows from 0, so stage 12 reads row 11.
        const std::vector<int>& row = blocks->blocksIndex_BasedonStage[stage - 1];
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            // Starts at 2 because the first two corners keep the rule in turn and would not draw
            // from the row.
            blocks->cornersCreatedCount = 2 + i;
            blocks->setCurrentBuildingBlockNumber();
            seen.insert(blocks->currentBuildingBlockNumber);
        }
        EXPECT_EQ(seen, std::set<int>(row.begin(), row.end())) << "stage " << stage;
    }
    // Stages beyond the twelve rows fall back to a draw over every style except 0.
    for (int stage : {13, 20}) {
        UpgradeScore_Manager::stage_Index = stage;
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            blocks->cornersCreatedCount = 2 + i;
            blocks->setCurrentBuildingBlockNumber();
            ASSERT_GE(blocks->currentBuildingBlockNumber, 1);
            ASSERT_LT(blocks->currentBuildingBlockNumber, 48);
            seen.insert(blocks->currentBuildingBlockNumber);
        }
        // Leaves room for a few of the 47 styles to be missing, yet is far more than a single
        // stage's selection would need to be confused with it by accident of one or two repeats.
        EXPECT_GT(seen.size(), 40u) << "stage " << stage << " draws from every style";
    }
}

namespace {
// The stage tables grow with the stages: each row is drawn from as a whole, so an empty row would
// crash the draw, and a number that a later row brings would show a stage's hazards too early.
// Every row brings something new; numbers an earlier row brought may come back.
void ExpectRowsRiseWithTheStages(const std::vector<std::vector<int>>& rows, int count, const char* what) {
    // Holds the numbers brought by the rows so far; own collects what the current row adds to
    // them.
    std::set<int> brought;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(std::string(what) + " row " + std::to_string(k + 1));
        // A failed ASSERT returns from this helper only: the remaining rows are skipped, but the
        // calling test goes on.
        ASSERT_FALSE(rows[k].empty());
        std::set<int> own;
        for (int n : rows[k]) {
            EXPECT_GE(n, 0);
            EXPECT_LT(n, count) << "names nothing the scene has";
            if (!brought.count(n)) own.insert(n);
        }
        EXPECT_FALSE(own.empty()) << "brings nothing of its own";
        // Compares the smallest new number with the largest so far. After {1, 2, 3}, a row {2, 4,
        // 5} passes because 4 is above 3, whereas after {1, 4} a new 3 fails. Both sets must be
        // non-empty, since begin and rbegin may not be dereferenced on an empty one.
        if (!own.empty() && !brought.empty()) {
            EXPECT_GT(*own.begin(), *brought.rbegin()) << "what it brings is numbered below an earlier row's";
        }
        brought.insert(own.begin(), own.end());
    }
}
}  // namespace

TEST_F(CornerStyleTest, StageTablesRiseWithTheStagesAndNoneIsEmpty) {
    BuildingBlocksManager* blocks = MakeBlocks();
    ExpectRowsRiseWithTheStages(blocks->blocksIndex_BasedonStage, blocks->leftCornerArrayLength, "corner styles");
    // Starts at the second row, because stage 1 is the one stage whose row may hold style 0.
    for (std::size_t k = 1; k < blocks->blocksIndex_BasedonStage.size(); ++k) {
        const auto& row = blocks->blocksIndex_BasedonStage[k];
        EXPECT_EQ(std::count(row.begin(), row.end(), 0), 0) << "the first-run corner after stage 1, row " << k + 1;
    }
    // The number of building sets comes from the scene, so this half needs a built generator.
    TrackGenerator* gen = Build();
    ExpectRowsRiseWithTheStages(gen->sets_Array, static_cast<int>(gen->sets.size()), "building sets");
}

// A player and whether the first style is drawn from the row. Either score above 5 is enough, and
// the two are not added: 5 and 5 still give the first entry, while 6 in one and 0 in the other
// give a draw.
struct InitialCase {
    int storedStage;
    int bestScore;
    int carriedScore;
    bool drawn;  // false: the first entry of the stage's row
};

class InitialStyleTest : public CornerStyleTest, public ::testing::WithParamInterface<InitialCase> {};

TEST_P(InitialStyleTest, ANewPlayerStartsWithTheFirstEntry) {
    const InitialCase c = GetParam();
    PlayerPrefs::SetInt("stage_Index", c.storedStage);
    PlayerPrefs::SetInt("EndlessHighestScore", c.bestScore);
    UpgradeScore_Manager::upgrade_CurrentScore = c.carriedScore;
    // An instance outside the scene, made only to read the table.
    BuildingBlocksManager reference;
    const std::vector<int>& row = reference.blocksIndex_BasedonStage[c.storedStage - 1];
    std::set<int> seen;
    // The first style is picked once per chooser, so every seed needs a new one. Over 60 seeds a
    // draw must bring up the whole row, while a new player must get row[0] each time.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        Random::InitState(seed);
        BuildingBlocksManager* blocks = MakeBlocks();
        EXPECT_EQ(blocks->cornersCreatedCount, 0);
        seen.insert(blocks->currentBuildingBlockNumber);
    }
    if (c.drawn)
        EXPECT_EQ(seen, std::set<int>(row.begin(), row.end()));
    else
        EXPECT_EQ(seen, std::set<int>{row[0]});
}

INSTANTIATE_TEST_SUITE_P(Players, InitialStyleTest,
                         ::testing::Values(InitialCase{1, 0, 0, false}, InitialCase{3, 5, 5, false},
                                           InitialCase{3, 6, 0, true}, InitialCase{5, 0, 6, true},
                                           InitialCase{12, 0, 0, false}, InitialCase{12, 100, 0, true}));

TEST_F(CornerStyleTest, BeyondTheTablesTheFirstStyleIsRandomOverTheGeneratorsStyles) {
    PlayerPrefs::SetInt("stage_Index", 13);
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        World::Get().Reset();
        // The fixture's pointer belongs to the world just reset, so it is cleared before Build
        // sets up the next one.
        run = nullptr;
        Random::InitState(seed);
        TrackGenerator* gen = Build(TrackConfig().Rows(0).Styles(6));
        const int style = gen->buildingBlocksManager->currentBuildingBlockNumber;
        ASSERT_GE(style, 1);
        ASSERT_LT(style, 6);
        seen.insert(style);
        EXPECT_EQ(gen->leftCorner.name(), StyleName(style));
    }
    // Six styles are numbered 0 to 5 and 0 is never drawn, which leaves five.
    EXPECT_EQ(seen.size(), 5u);
}

// The first-run style is forced while the stage is at most 1 and the help has been shown fewer
// than two times; a count of 2 or a stage of 2 ends it.
struct HelpCase {
    int stage;
    int helpShown;
    bool allFirstRun;
};

class HelpCornerTest : public CornerStyleTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpCornerTest, WhileTheHoldHelpRunsAtStageOneEveryCornerIsTheFirstRunStyle) {
    const HelpCase c = GetParam();
    UpgradeScore_Manager::stage_Index = c.stage;
    TapHelper::countHelpShown = c.helpShown;
    TrackGenerator* gen = Build(TrackConfig().Rows(5).StageBlocks());
    for (int i = 0; i < 12; ++i) PassCorner(gen);
    int firstRun = 0, corners = 0;
    for (const Row& row : gen->rows) {
        // Rows without a corner part count neither as corners nor as first-run ones.
        if (!row.cornerPart) continue;
        ++corners;
        firstRun += row.cornerPart->name == StyleName(0);
    }
    if (c.allFirstRun)
        EXPECT_EQ(firstRun, corners);
    else
        EXPECT_LT(firstRun, corners);
}

INSTANTIATE_TEST_SUITE_P(Help, HelpCornerTest,
                         ::testing::Values(HelpCase{1, 0, true}, HelpCase{1, 1, true}, HelpCase{0, 1, true},
                                           HelpCase{1, 2, false}, HelpCase{2, 0, false}));

TEST_F(CornerStyleTest, InTurnTheGeneratorsCornersFollowTheStyleNumbers) {
    // A new player at stage 1 after the help: style 0, then 1 from the 4th corner, 2 from the
    // 7th, and back to 1 (never 0) from the 10th.
    TrackGenerator* gen = Build(TrackConfig().Rows(11).Styles(3));
    std::vector<std::string> names;
    // Row 0 is left out, so eleven rows give ten names, and names[0] belongs to row 1.
    for (size_t i = 1; i < gen->rows.size(); ++i) names.push_back(gen->rows[i].cornerPart->name);
    EXPECT_EQ(names, (std::vector<std::string>{"corner_0", "corner_0", "corner_0", "corner_1", "corner_1", "corner_1",
                                               "corner_2", "corner_2", "corner_2", "corner_1"}));
}
