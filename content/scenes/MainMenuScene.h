#pragma once

// A small main screen: title, best score, stage and a play button that starts the endless run.
// It stands in for the full menus until they are built.
void BuildMainMenuScene();
