#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Image;
class RawImage;
class Text;

// Blinks the object's raw image, image and text (whichever it has) on and off every `interval`
// seconds of game time, starting shown: the first switch comes one interval after its start.
class UIBlink : public Component {
public:
    static constexpr float kDefaultInterval = 0.5f;

    float interval = 0.f;  // 0 means kDefaultInterval

    void Start() override;
    void Update() override;

private:
    Ref<RawImage> rawImage_;
    Ref<Image> image_;
    Ref<Text> text_;
    float nextSwitch_ = 0.f;
};
