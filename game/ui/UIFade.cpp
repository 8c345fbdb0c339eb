/*
 * Fades whichever graphics the object has and ends the effect when one runs out of alpha. Start
 * must come first, since it replaces a zero duration that Update divides by. Each Update fades
 * first, then either destroys the object, switches itself off, or goes on to spin and grow.
 */
#include "game/ui/UIFade.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace {
// Lowers the alpha; true once it is gone.
bool Fade(Graphic& g, float by) {
    g.color.a -= by;
    return g.color.a <= 0.f;
}
}  // namespace

bool UIFade::Keeps() const { return std::abs(duration - kKeptImageDuration) < 1e-6f; }

void UIFade::Start() {
    if (duration == 0.f) duration = 1.f;
    rawImage_ = GetComponent<RawImage>();
    image_ = GetComponent<Image>();
    text_ = GetComponent<Text>();
    // Only pop-ups without a text that are to be removed get a random size.
    if (!text_ && !Keeps()) transform()->SetLocalScale(Vector3(Random::Range(0.5f, 1.5f)));
}

void UIFade::Update() {
    const float dt = Time::deltaTime;
    const float steps = dt / kStep;
    const float by = dt / duration;
    bool gone = false;
    bool imageGone = false;
    // Fade stands left of the || so that it runs even when `gone` is already true; swapped,
    // short-circuiting would skip it.
    if (RawImage* r = rawImage_.get()) gone = Fade(*r, by) || gone;
    if (Image* i = image_.get()) imageGone = Fade(*i, by);
    if (Text* t = text_.get()) {
        gone = Fade(*t, by) || gone;
        Vector3 p = t->transform()->position();
        p.y += kRisePerStep * steps;
        p.z = 0.f;
        t->transform()->SetPosition(p);
    }
    if (gone || (imageGone && !Keeps())) {
        Object::Destroy(gameObject());
        return;
    }
    if (imageGone) {
        // Kept invisible: nothing more to show, and an endless growth would overflow.
        SetEnabled(false);
        return;
    }
    if (shouldRotate) transform()->Rotate(Vector3(0.f, 0.f, kTurnPerStep * steps));
    // A power keeps growth independent of frame rate: one frame of two steps gives 1.03 squared,
    // 1.0609, the same as two frames of one step.
    if (shouldScale) transform()->SetLocalScale(transform()->localScale() * std::pow(kGrowthPerStep, steps));
}
