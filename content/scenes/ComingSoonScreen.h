#pragma once
#include <string>

// A plain screen for a scene whose content a later piece of work builds: its title, a line that
// says so, and a MAIN MENU button.
void BuildComingSoonScreen(const std::string& title, const std::string& line);

// "Levels" as it stands today.
void BuildLevelsScene();
