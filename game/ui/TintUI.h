#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

class Image;

// Slowly cycles the object's image through five colours (alpha included): a cross-fade of
// kFadeSeconds of real time toward each in turn, a new one every kPeriod seconds of game time.
class TintUI : public Component {
public:
    static constexpr int kCycle = 5;  // colours used, from the front of `colors`
    static constexpr float kFadeSeconds = 3.f;
    static constexpr float kPeriod = 3.f;

    std::vector<Color> colors;

    void Start() override;
    void Update() override;

    // The colour it is fading toward now.
    int CurrentIndex() const { return index_; }

private:
    void Begin(int index);
    int Count() const;
    Color FadedColor(float fadeSeconds) const;

    Ref<Image> image_;
    int index_ = 0;
    Color from_ = Color::White();
    float fadeTime_ = 0.f;    // real seconds into the current cross-fade
    float sinceStart_ = 0.f;  // game seconds since it began
};
