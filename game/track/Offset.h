#pragma once
#include "engine/core/Component.h"

class MeshRenderer;

// Scrolls its renderer's texture sideways with the game's time.
class Offset : public Component {
public:
    float scrollSpeed = 0.5f;
    Ref<MeshRenderer> rend;

    void Start() override;
    void Update() override;
};
