/*
 * Builds the corner templates and the track object that the track tests use. Settings come from a
 * TrackConfig and are applied while the template is instantiated. Template names carry their
 * index, so a test can tell from an object's name which one was chosen.
 */
#include "tests/game/track/TrackTestSupport.h"

#include <algorithm>

#include "game/track/StraightLanePrefabHolder.h"

Prefab CornerTemplate(int style, bool droppingLane) {
    // The root's uneven scale makes wrong parenting or mirroring show up in positions.
    return Prefab("corner_" + std::to_string(style), [droppingLane](GameObject& root) {
        root.transform()->SetLocalScale(kCornerScale);
        GameObject* volume = GameObject::Create("Corner");
        volume->tag = "Corner";
        // Passing false keeps the volume's local placement, so it takes on the root's scale.
        volume->transform()->SetParent(root.transform(), false);
        if (droppingLane) {
            root.tag = "DroppingLaneCorner";
            root.AddComponent<StraightLanePrefabHolder>()->droppingLane = Named("dropping_lane");
        }
    });
}

TrackGenerator* MakeTrack(const TrackConfig& cfg) {
    // The configuration is captured by copy, so the template does not depend on the caller's
    // temporary.
    Prefab track("Track", [cfg](GameObject& root) {
        auto* gen = root.AddComponent<TrackGenerator>();
        gen->rowsToSpawn = cfg.rowsToSpawn;
        gen->minRowLength = cfg.minRowLength;
        gen->maxRowLength = cfg.maxRowLength;
        if (cfg.withStraight) gen->defaultStraight = Named("straight");
        for (int i = 0; i < cfg.stageLooks; ++i) gen->straightArray.push_back(Named("stage_look_" + std::to_string(i)));
        if (cfg.withCorners)
            for (int i = 0; i < cfg.styles; ++i) {
                // Styles listed as dropping get the tagged corner with its own lane tile; the
                // index i also becomes the style's name.
                const bool dropping =
                    std::find(cfg.droppingStyles.begin(), cfg.droppingStyles.end(), i) != cfg.droppingStyles.end();
                gen->leftCornerArray.push_back(CornerTemplate(i, dropping));
            }
        for (int i = 0; i < 18; ++i) gen->sets.push_back(Named("set_" + std::to_string(i), "Untagged", kSetOffset));
        gen->finishTrigger = Named("finish", "FinishTrigger", kFinishOffset);
        auto* blocks = root.AddComponent<BuildingBlocksManager>();
        blocks->showStageBlocks = cfg.showStageBlocks;
        blocks->showRandomBlocks = cfg.showRandomBlocks;
        auto* env = root.AddComponent<ENV_Upgrade_Manager>();
        for (int i = 0; i < cfg.envLooks; ++i) env->ENV_Upgrade_Array.push_back(Named("env_" + std::to_string(i)));
    });
    return Object::Instantiate(track)->GetComponent<TrackGenerator>();
}
