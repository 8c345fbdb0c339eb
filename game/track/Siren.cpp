/*
 * Fades the material between grey and white; without a renderer it stays idle.
 */
#include "game/track/Siren.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

void Siren::Start() {
    if (auto* r = GetComponent<MeshRenderer>()) mat = r->material();
}

void Siren::Update() {
    if (!mat) return;
    const Color target = fadeDirection < 0 ? Color(kGrey, kGrey, kGrey, 1.f) : Color(1.f, 1.f, 1.f, 1.f);
    // The share of the remaining distance covered this frame, capped at 1 so a long frame cannot
    // overshoot.
    const float t = Mathf::Clamp01(Time::deltaTime * speed);
    Color& c = mat->color;
    c = Color(Mathf::Lerp(c.r, target.r, t), Mathf::Lerp(c.g, target.g, t), Mathf::Lerp(c.b, target.b, t),
              Mathf::Lerp(c.a, target.a, t));
    // The fade slows near its goal, so thresholds on red decide the turn.
    if (c.r <= kTurnUp)
        fadeDirection = 1;
    else if (c.r >= kTurnDown)
        fadeDirection = -1;
}
