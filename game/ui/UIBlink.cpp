#include "game/ui/UIBlink.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

void UIBlink::Start() {
    if (interval <= 0.f) interval = kDefaultInterval;  // a negative one would flicker every frame
    rawImage_ = GetComponent<RawImage>();
    image_ = GetComponent<Image>();
    text_ = GetComponent<Text>();
    nextSwitch_ = Time::time + interval;
}

// The switch times stay on a grid of whole intervals from the start, so the blink keeps the same
// beat at any frame rate instead of losing part of a frame at every switch.
void UIBlink::Update() {
    if (Time::time <= nextSwitch_) return;
    nextSwitch_ += interval;
    if (nextSwitch_ <= Time::time) nextSwitch_ = Time::time + interval;  // after a long stall
    if (RawImage* r = rawImage_.get()) r->SetEnabled(!r->enabled());
    if (Image* i = image_.get()) i->SetEnabled(!i->enabled());
    if (Text* t = text_.get()) t->SetEnabled(!t->enabled());
}
