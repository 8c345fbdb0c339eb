#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

class Collider;

// A lane marker that lights while the car's centre sensor ("PlayerCube") is on it. One flag is
// shared by every marker, so at most one lights at a time. Its volume belongs on
// PlayerCube::kTargetLayer, the one layer the sensor meets.
class Highlight_Lane : public Component {
public:
    static bool only_Once_Time;  // no marker is lit

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    bool IsLit() const { return lit_; }
    static void ResetStatics();

private:
    void SetLit(bool on);
    // The flag outlives scenes: the lit marker hands it back whenever it stops being the lit one
    // for any reason but the sensor leaving (switched off, destroyed, a scene loaded), so a reload
    // while a marker is lit never leaves every marker dark for good.
    void GiveBack();
    void OnSceneLoaded(Scene scene, LoadSceneMode mode);
    bool lit_ = false;
    bool subscribed_ = false;
};
