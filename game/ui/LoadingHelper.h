#pragma once
#include "engine/core/Component.h"

// The entry scene's choice: a player whose stored best score is below `score` is new and goes to
// the help first; anyone else goes to the main screen.
class LoadingHelper : public Component {
public:
    int score = 5;

    void Awake() override;
};
