#pragma once
// An outline around the object's graphic, effectDistance thick (canvas units). An outline is a
// kind of shadow, so looking for a Shadow finds it too.
#include "engine/ui/Shadow.h"

class Outline : public Shadow {};
