#pragma once
#include "game/ui/UIFade.h"

// The touch marker's fade: the same pop-up behaviour under its own name, so a scene can tell the
// two kinds apart.
class UIFadeTouchLoop : public UIFade {};
