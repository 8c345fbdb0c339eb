#include "game/themes/ArrayHolder.h"
