#include "game/ui/UIFadeTouchLoop.h"
