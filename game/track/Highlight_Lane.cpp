#include "game/track/Highlight_Lane.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

bool Highlight_Lane::only_Once_Time = true;

namespace {
bool IsSensor(const Collider& other) { return other.gameObject()->tag == "PlayerCube"; }
}  // namespace

void Highlight_Lane::OnEnable() {
    if (subscribed_) return;
    SceneManager::sceneLoaded.Add(this, &Highlight_Lane::OnSceneLoaded);
    subscribed_ = true;
}

void Highlight_Lane::OnDisable() { GiveBack(); }

void Highlight_Lane::OnDestroy() {
    GiveBack();
    if (subscribed_) SceneManager::sceneLoaded.Remove(this, &Highlight_Lane::OnSceneLoaded);
    subscribed_ = false;
}

void Highlight_Lane::OnTriggerStay(Collider& other) {
    if (!IsSensor(other) || !only_Once_Time) return;
    only_Once_Time = false;
    SetLit(true);
}

void Highlight_Lane::OnTriggerExit(Collider& other) {
    // Only the lit marker hands the flag back: leaving a dark one must not let a second one light.
    if (!IsSensor(other) || only_Once_Time || !lit_) return;
    only_Once_Time = true;
    SetLit(false);
}

void Highlight_Lane::SetLit(bool on) {
    lit_ = on;
    if (auto* r = GetComponent<MeshRenderer>()) r->SetEnabled(on);
}

void Highlight_Lane::GiveBack() {
    if (!lit_) return;
    only_Once_Time = true;
    SetLit(false);
}

void Highlight_Lane::OnSceneLoaded(Scene, LoadSceneMode) {
    // A marker kept across the load: the new scene starts with none lit.
    GiveBack();
    only_Once_Time = true;
}

void Highlight_Lane::ResetStatics() { only_Once_Time = true; }
