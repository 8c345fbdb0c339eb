#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Image;
class RawImage;
class Text;

// A pop-up that fades out over `duration` seconds of game time and then removes its object. A
// text rises as it fades; the object may spin and grow. Motion is measured per sixtieth of a
// second of game time, so it looks the same at any frame rate. An image pop-up of duration 0.7
// is not removed: it stays, invisible, and the effect ends there.
class UIFade : public Component {
public:
    static constexpr float kStep = 1.f / 60.f;      // the motion below is per this much game time
    static constexpr float kRisePerStep = 1.f;      // world units a text rises
    static constexpr float kTurnPerStep = 10.f;     // degrees about z
    static constexpr float kGrowthPerStep = 1.03f;  // scale factor
    static constexpr float kKeptImageDuration = 0.7f;

    float duration = 0.f;  // 0 means 1
    bool shouldRotate = true;
    bool shouldScale = false;

    void Start() override;
    void Update() override;

private:
    bool Keeps() const;

    Ref<RawImage> rawImage_;
    Ref<Image> image_;
    Ref<Text> text_;
};
