#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"

class Animation;
class Collider;
class GameObject;
class Transform;

// A key on the road: the car's centre sensor presses it, the doors sink, and the world runs at
// half speed for a second while the camera lurches. Its volume belongs on
// PlayerCube::kTargetLayer, the one layer the sensor meets.
class OpenDoorMission : public Component {
public:
    static constexpr float kShakeWait = 0.1f;  // scaled seconds from the press to the camera's lurch
    static constexpr float kSlowMotion = 1.f;  // scaled seconds of slow motion after the lurch

    std::vector<Ref<Transform>> openable_doors;
    std::vector<Ref<Transform>> button_Cube;
    float down_Range = -4.f;
    float opening_Time = 500.f;  // kept with the settings; the doors take the tween's own time
    Prefab openDoorKey_Effect;
    std::vector<Ref<Animation>> _animation;
    float anim_speed = 0.5f;
    std::vector<Ref<GameObject>> particleEffect;
    std::vector<Ref<GameObject>> Unparent_particleEffect;

    void OnTriggerEnter(Collider& other) override;
    void OnDisable() override;
    void OnDestroy() override;
    // The gate lurch's completion: the main camera back at its rest rotation.
    void ResetActualValue();

private:
    Routine SlowMotion();
    // The slow motion must not outlive a key whose routine ends early (its row dropped, the
    // object switched off): whoever ends it hands the time back.
    void EndPendingSlowMotion();
    int pendingSlowMotion_ = 0;
};
