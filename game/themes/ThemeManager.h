#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/themes/Complement_PopupText.h"
#include "game/themes/ParticleArray.h"

class EnvironmentHandler;

// The speed theme: score multiplier, speed step, music and the world's look. Three perfect drifts
// in a row raise it by one; an obstacle hit throws it back to 0.
class ThemeManager : public Component {
public:
    static constexpr float kBarStep = 0.33333334f;
    static constexpr const char* kCoinsKey = "totalCoins";

    static int currentTheme;  // 0-based; multiplier = theme + 1
    static int continuesPerfectDriftCount;
    static Ref<ThemeManager> themeManager;

    Ref<EnvironmentHandler> environmentHandler_ref;
    Ref<Complement_PopupText> c_PopupText;
    // One group of tail-particle objects per theme; the car supplies them from its model.
    std::vector<ParticleArray> playerParticalEffects;

    int ThemeCount() const { return static_cast<int>(playerParticalEffects.size()); }

    virtual void setContinuesPerfectDriftCount(bool isPerfectDrift, PopupMessageType messageType);
    void changePartical();
    void changePartical(int previousTheme, float switchOffDelay);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void PerfectDrift(PopupMessageType messageType);
    void Fault(PopupMessageType messageType);
    void RaiseTheme();
    void ApplyTheme(int previousTheme, float particleDelay);
    void UpdateFillingBar() const;
    static void AddCoin();
    static bool StaticTheme(int& themeNumber);
    Routine SwitchOffParticles(int theme, float delay);
};
