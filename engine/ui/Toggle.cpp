/*
 * Switches a toggle and keeps it exclusive within its group. Both setters go through Set, which
 * may refuse the change, then stores the value, updates the graphic, has the group turn the others
 * off and raises the event last. Membership is held on both sides, in the toggle's reference and
 * the group's list, so joining, leaving and destruction have to update both.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    ToggleGroup* g = group_.get();
    if (!value && isOn_ && g && !g->allowSwitchOff) {
        // The group needs one on: only another toggle turning on switches this one off.
        bool another = false;
        for (Toggle* t : g->toggles())
            if (t != this && t->isOn_) another = true;
        if (!another) return;
    }
    if (isOn_ == value) return;
    // Stored before the others are turned off: with A on and B turning on, A's Set(false) finds B
    // already on and is not refused.
    isOn_ = value;
    RefreshGraphic();
    if (value && g) g->TurnOthersOff(this);
    if (notify) onValueChanged.Invoke(value);
}

void Toggle::RefreshGraphic() const {
    if (Graphic* gr = graphic.get()) gr->stateAlpha = isOn_ ? 1.f : 0.f;
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get(); old && old != g) old->Unregister(this);
    group_ = g;
    if (!g) return;
    g->Register(this);
    if (isOn_) g->TurnOthersOff(this);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::Awake() {
    Selectable::Awake();
    RefreshGraphic();
}

Toggle::~Toggle() {
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
    group_.reset();
    Selectable::OnDestroy();
}

// ---- ToggleGroup ----

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff() {
    const bool keep = allowSwitchOff;
    // Lifted for the loop, or the last toggle still on would refuse to go off.
    allowSwitchOff = true;
    for (std::size_t i = 0; i < toggles_.size(); ++i) toggles_[i]->SetIsOn(false);
    allowSwitchOff = keep;
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }

void ToggleGroup::TurnOthersOff(Toggle* keep) {
    // By index: a listener run by Set may register another toggle and reallocate the list.
    for (std::size_t i = 0; i < toggles_.size(); ++i) {
        Toggle* t = toggles_[i];
        if (t != keep && t->isOn_) t->Set(false, true);
    }
}

void ToggleGroup::OnDestroy() {
    for (Toggle* t : toggles_) t->group_.reset();
    toggles_.clear();
    UIBehaviour::OnDestroy();
}
