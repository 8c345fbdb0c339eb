#pragma once
#include "engine/core/Component.h"

class Button;
class CanvasGroup;
class Image;
class Text;

// One day card of the daily reward panel: the day, its coins, the mark of a claimed day (its first
// child holds "Today" or "Tomorrow"), the claim button, and the group that dulls a later day.
class DailyReward : public Component {
public:
    Ref<Text> text_day;
    Ref<Text> text_reward;
    Ref<Image> done;
    Ref<Button> claim;
    Ref<CanvasGroup> group;

    // The text under `done` ("Today", "Tomorrow" or nothing).
    Text* DoneText() const;
    void SetDoneText(const char* text) const;
    void ShowDone(bool shown) const;
    void SetDoneImage(bool on) const;
    void ShowClaim(bool shown) const;
    void Dull(float alpha) const;
};
