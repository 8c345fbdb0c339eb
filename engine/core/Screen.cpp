/*
 * Gives the shared screen values their defaults, a 540x960 portrait size.
 */
#include "engine/core/Screen.h"

int Screen::width = 540;
int Screen::height = 960;
float Screen::dpi = 96.f;
bool Screen::fullScreen = false;
