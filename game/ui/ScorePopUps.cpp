/*
 * Hands out score pop-ups from a pool the caller owns and animates their text. Take returns an
 * active pop-up, and Fly then writes its text and moves it. Neither deactivates it afterwards, so
 * a pop-up can be reused only once other code has done so.
 */
#include "game/ui/ScorePopUps.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ScorePopUps {
namespace {
// The lane is the text's parent (the pop-up's root is its canvas and takes the whole screen).
void PlaceInLane(Transform* popUp, std::size_t index) {
    Text* text = popUp->gameObject()->GetComponentInChildren<Text>(true);
    Transform* lane = text ? text->transform()->parent() : nullptr;
    RectTransform* rt = lane && lane != popUp ? RectTransform::Of(lane->gameObject()) : nullptr;
    if (!rt) return;
    Vector2 p = rt->anchoredPosition();
    // Odd indices are mirrored: x = 120 becomes -120 for the second copy, and the third is back at
    // 120.
    if (index % 2 == 1) p.x = -p.x;
    rt->SetAnchoredPosition(p);
}
}  // namespace

Transform* Take(std::vector<Ref<Transform>>& pool, const Prefab& popUp) {
    for (auto& p : pool)
        if (p && !p->gameObject()->activeSelf()) {
            p->gameObject()->SetActive(true);
            return p.get();
        }
    if (!popUp) return nullptr;
    Transform* made = Object::Instantiate(popUp, Vector3(0.f), Quat::identity)->transform();
    // The size is read before the push, so it equals the new copy's index: 0 for the first.
    PlaceInLane(made, pool.size());
    pool.push_back(made);
    return made;
}

void Fly(Transform* popUp, const std::string& caption, int points, float seconds, std::function<void()> landed) {
    Text* text = popUp ? popUp->gameObject()->GetComponentInChildren<Text>(true) : nullptr;
    // Without a text nothing flies and `landed` is not called.
    if (!text) return;
    Transform* t = text->transform();
    // The current position is taken as the destination, so the text must be at rest when this is
    // called; in mid-flight a passing point would become its new resting place.
    const Vector3 rest = t->localPosition();
    t->SetLocalPosition(Vector3(0.f));
    text->text.assign(caption).append("\n+").append(std::to_string(points));  // in the text's own buffer
    Tween::Cancel(t->gameObject());
    Tween::MoveLocal(t->gameObject(), rest, seconds).SetEase(Ease::Linear).SetOnComplete(std::move(landed));
}

}  // namespace ScorePopUps
