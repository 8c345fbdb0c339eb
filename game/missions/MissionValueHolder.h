#pragma once
#include <memory>

#include "engine/core/Component.h"

class Texture2D;

// Per-scene run settings, present in every run scene (the endless one too).
class MissionValueHolder : public Component {
public:
    static Ref<MissionValueHolder> instance;
    std::shared_ptr<Texture2D> score_Unit_Icon;
    void Awake() override;
    void OnDestroy() override;
};
