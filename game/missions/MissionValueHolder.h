#pragma once
#include <memory>

#include "engine/core/Component.h"

class Texture2D;

// Per-scene run settings, present in every run scene (the endless one too).
class MissionValueHolder : public Component {
public:
    static Ref<MissionValueHolder> instance;
    std::shared_ptr<Texture2D> score_Unit_Icon;
    // A mission may pin the speed theme: every rise and every fault lands on this number.
    bool is_Static_Theme_Flag = false;
    int static_Theme_Number = 0;
    // The level's object-hit challenge: whether it has one, the count so far and the goal.
    bool show_Score_Flag = true;
    int coneHitScore = 0;
    int TotalCones = 0;
    void Awake() override;
    static void ResetStatics();
    void OnDestroy() override;
};
