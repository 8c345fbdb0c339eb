#pragma once
#include <vector>

#include "engine/core/Component.h"

class GameObject;
class RectTransform;

// The endless upgrade stage and the score carried from stage to stage.
class UpgradeScore_Manager : public Component {
public:
    static int stage_Index;           // 1-based; -1 until loaded
    static int upgrade_CurrentScore;  // -1 until loaded
    std::vector<Ref<GameObject>> bonusTextList;

    void Awake() override;
    RectTransform* GetMovingText();
    RectTransform* TakeItFromPool();
    void DeActiveItem(GameObject* item);

    // Raises the stage at the end of an endless stage and stores it (never below 1).
    static void RaiseStage();
    static void ResetStatics();
};
