#include "game/ui/TintUI.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

// Fewer colours than a full cycle would index past the list: the cycle uses those there are.
int TintUI::Count() const { return std::min(kCycle, static_cast<int>(colors.size())); }

void TintUI::Start() {
    image_ = GetComponent<Image>();
    if (!image_) return;
    if (colors.size() < static_cast<std::size_t>(kCycle))
        Debug::LogWarning("TintUI on " + gameObject()->name + " has " + std::to_string(colors.size()) +
                          " colours; it cycles through those");
    if (Count() > 0) Begin(0);
}

void TintUI::Begin(int index) {
    index_ = index;
    from_ = image_->color;
    fadeTime_ = 0.f;
    sinceStart_ = 0.f;
}

Color TintUI::FadedColor(float fadeSeconds) const {
    const float t = std::clamp(fadeSeconds / kFadeSeconds, 0.f, 1.f);
    const Color& to = colors[static_cast<std::size_t>(index_)];
    return Color(from_.r + (to.r - from_.r) * t, from_.g + (to.g - from_.g) * t, from_.b + (to.b - from_.b) * t,
                 from_.a + (to.a - from_.a) * t);
}

// The next cross-fade starts at the moment its game-time beat falls inside the frame, from the
// colour reached at that moment, so the colours follow the clock and not the frame rate.
void TintUI::Update() {
    Image* img = image_.get();
    if (!img || Count() == 0) return;
    fadeTime_ += Time::unscaledDeltaTime;
    sinceStart_ += Time::deltaTime;
    if (sinceStart_ >= kPeriod) {
        const float over = std::min(sinceStart_ - kPeriod, kPeriod);
        const float overReal = Time::timeScale > 0.f ? std::min(over / Time::timeScale, fadeTime_) : 0.f;
        from_ = FadedColor(fadeTime_ - overReal);
        index_ = (index_ + 1) % Count();
        fadeTime_ = overReal;
        sinceStart_ = over;
    }
    img->color = FadedColor(fadeTime_);
}
