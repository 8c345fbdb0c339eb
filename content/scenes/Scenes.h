#pragma once
#include <string>

// Registers every scene of the game in build order.
void RegisterScenes();
// The scene a fresh start opens.
std::string FirstScene();
