#pragma once
#include <vector>

#include "engine/core/Component.h"

enum class PopupMessageType { PerfectDrift, BarrelHit, BarricadeHit, PowerCube };

class ParticleSystem;

// The speed theme: score multiplier, speed step, music and the world's look.
class ThemeManager : public Component {
public:
    static int currentTheme;  // 0-based; multiplier = theme + 1
    static Ref<ThemeManager> themeManager;
    std::vector<Ref<ParticleSystem>> playerParticalEffects;

    virtual void setContinuesPerfectDriftCount(bool perfect, PopupMessageType type);
    void changePartical();
    void Awake() override;

    static void ResetStatics();
};
