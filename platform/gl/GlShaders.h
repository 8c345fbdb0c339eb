#pragma once
// The renderer's shaders, written once in the subset GLSL 3.30 and GLSL ES 3.00 share; the
// version line is chosen for the context at run time.
#include <string>

#include "engine/render/RenderFrame.h"

namespace glshaders {

// Vertex input slots. The shaders name their layout locations SLOT_POSITION, SLOT_NORMAL ...,
// defined from these values when they are compiled, and the renderer points its buffers at the same
// values, so the two cannot drift apart. GL 3.3 and ES 3.0 guarantee 16 slots.
enum VertexSlot : unsigned {
    kSlotPosition = 0,
    kSlotNormal = 1,
    kSlotUv = 2,
    kSlotColor = 3,
    kSlotModel = 4,  // the instance's model matrix, a column a slot: 4 to 7
    kSlotUiKind = 8,
};
inline constexpr unsigned kModelColumns = 4;

// What a variant of the mesh program does, a bit each; a variant without kMeshLit has neither point
// lights nor a double-sided flip (they only change the lighting).
enum MeshVariant : unsigned {
    kMeshTextured = 1,     // samples the material's texture (otherwise white)
    kMeshLit = 2,          // ambient and the directional light
    kMeshVertexColor = 4,  // multiplies by the vertex colour
    kMeshPointLights = 8,  // the point lights of the layer
    kMeshFog = 16,         // fades to the fog colour with distance
    kMeshDoubleSided = 32  // back faces lit from their own side
};
inline constexpr unsigned kMeshVariantCount = 64;
// Whether a variant number is one that is ever drawn with.
inline constexpr bool IsMeshVariant(unsigned v) {
    return (v & kMeshLit) || !(v & (kMeshPointLights | kMeshDoubleSided));
}
// The #define lines that select a variant in kMeshVertex and kMeshFragment.
std::string MeshVariantDefines(unsigned variant);

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// A linked program, or 0 with the compiler's log in error. `defines` go after the version line.
unsigned Build(const char* vertex, const char* fragment, bool gles, std::string& error,
               const std::string& defines = {});

// Where a program's uniforms are; -1 for those it does not declare.
struct Uniforms {
    int view = -1, projection = -1, uvTransform = -1, texture = -1, color = -1, emission = -1, lit = -1,
        vertexColor = -1, doubleSided = -1, ambientSky = -1, ambientEquator = -1, ambientGround = -1,
        lightDirection = -1, lightColor = -1, pointCount = -1, pointPosition = -1, pointColor = -1, fog = -1,
        fogColor = -1, softDot = -1, screenScale = -1, atlas = -1, atlasScale = -1;
    void Find(unsigned program);
};

// Sets the fog uniforms shared by the mesh and sprite programs (which must be in use).
void SetFog(const Uniforms& u, const EnvironmentData& env, bool receive, bool additive);

}  // namespace glshaders
