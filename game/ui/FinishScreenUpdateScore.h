#pragma once
#include "engine/core/Component.h"

class RawImage;
class Text;

// Fills the mission challenge panel with the level's count when the panel starts.
class FinishScreenUpdateScore : public Component {
public:
    Ref<Text> total_Objects;
    Ref<Text> hitted_Objects;
    Ref<Text> missed_objects;
    Ref<RawImage> object_Icon_One;
    Ref<RawImage> object_Icon_two;
    int missed_Objects = 0;  // objects still missing

    void Start() override;
};
