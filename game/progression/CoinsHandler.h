#pragma once
#include "engine/core/Component.h"

class Text;

// A coin display: it shows the balance and pops (grows from nothing) whenever the balance changes.
class CoinsHandler : public Component {
public:
    Ref<Text> coin;

    void Update() override;

private:
    int shown_ = -1;
};
