#pragma once
// The menus' press and motion feedback: every button under `root` gives way when pressed, and
// the named buttons that go on pulse to catch the eye.
#include <initializer_list>

class GameObject;

void AddScreenEffects(GameObject* root, std::initializer_list<const char*> pulsing = {});
