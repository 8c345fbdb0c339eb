/*
 * Sets the offset from total time rather than adding to it: at speed 0.5, three seconds give 1.5.
 */
#include "game/track/Offset.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

void Offset::Start() {
    if (!rend) rend = GetComponent<MeshRenderer>();
}

void Offset::Update() {
    if (MeshRenderer* r = rend.get()) r->material()->mainTextureOffset = Vector2(Time::time * scrollSpeed, 0.f);
}
