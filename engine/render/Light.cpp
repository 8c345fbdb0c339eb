/*
 * Keeps a registry of live lights and the scene-wide ambient and fog values. A light adds itself
 * on construction and removes itself on destruction. The environment values are static, start from
 * the defaults of EnvironmentData, and are handed on as one struct by Snapshot().
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/InstanceList.h"

namespace {
// Built on first use, so a light constructed during static initialisation still finds its list.
InstanceList<Light>& Registry() {
    static InstanceList<Light> all;
    return all;
}
// Must stay above the static members below: they copy from it, and statics in one source file are
// initialised in order.
const EnvironmentData kDefaults{};
}  // namespace

Light::Light() { Registry().Add(this); }
Light::~Light() { Registry().Remove(this); }
const std::vector<Light*>& Light::All() { return Registry().All(); }

Color RenderSettings::ambientSkyColor = kDefaults.ambientSky;
Color RenderSettings::ambientEquatorColor = kDefaults.ambientEquator;
Color RenderSettings::ambientGroundColor = kDefaults.ambientGround;
float RenderSettings::ambientIntensity = kDefaults.ambientIntensity;
bool RenderSettings::fog = kDefaults.fog;
FogMode RenderSettings::fogMode = kDefaults.fogMode;
Color RenderSettings::fogColor = kDefaults.fogColor;
float RenderSettings::fogStartDistance = kDefaults.fogStart;
float RenderSettings::fogEndDistance = kDefaults.fogEnd;
float RenderSettings::fogDensity = kDefaults.fogDensity;

// A setting added to the class needs a line here and in Snapshot(), or it outlives the reset.
void RenderSettings::Reset() {
    ambientSkyColor = kDefaults.ambientSky;
    ambientEquatorColor = kDefaults.ambientEquator;
    ambientGroundColor = kDefaults.ambientGround;
    ambientIntensity = kDefaults.ambientIntensity;
    fog = kDefaults.fog;
    fogMode = kDefaults.fogMode;
    fogColor = kDefaults.fogColor;
    fogStartDistance = kDefaults.fogStart;
    fogEndDistance = kDefaults.fogEnd;
    fogDensity = kDefaults.fogDensity;
}

EnvironmentData RenderSettings::Snapshot() {
    EnvironmentData e;
    e.ambientSky = ambientSkyColor;
    e.ambientEquator = ambientEquatorColor;
    e.ambientGround = ambientGroundColor;
    e.ambientIntensity = ambientIntensity;
    e.fog = fog;
    e.fogMode = fogMode;
    e.fogColor = fogColor;
    e.fogStart = fogStartDistance;
    e.fogEnd = fogEndDistance;
    e.fogDensity = fogDensity;
    return e;
}
