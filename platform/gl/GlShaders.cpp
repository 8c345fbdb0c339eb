/*
 * Holds the GLSL for the mesh, sprite and interface programs and turns it into linked GL programs.
 * Build puts the version line, the slot numbers and the caller's defines in front of both stage
 * bodies, compiles and links them, and hands back a program the caller owns. Uniforms::Find then
 * looks up that program's locations, which SetFog and the drawing code write through while the
 * program is in use. The defines pick a variant, so a body tested with #if needs its flags
 * supplied on every build.
 */
#include "platform/gl/GlShaders.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace glshaders {

// Shared by the mesh and sprite passes.
#define CL_FOG_GLSL                                                                                \
    "uniform vec4 uFog;  // x: 0 off, 1 linear, 2 exponential; y start; z end; w density\n"        \
    "uniform vec3 uFogColor;\n"                                                                    \
    "vec3 ApplyFog(vec3 c, float d) {\n"                                                           \
    "    if (uFog.x < 0.5) return c;\n"                                                            \
    "    float keep = uFog.x < 1.5 ? clamp((uFog.z - d) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0)\n" \
    "                              : exp(-uFog.w * d);\n"                                          \
    "    return mix(uFogColor, c, keep);\n"                                                        \
    "}\n"

// The mesh program comes in variants (GlShaders.h): each leaves out the work its materials do not
// need, with the same arithmetic for what it keeps, so every variant draws what the full one would.
const char* const kMeshVertex = R"(
layout(location = SLOT_POSITION) in vec3 aPosition;
layout(location = SLOT_NORMAL) in vec3 aNormal;
layout(location = SLOT_UV) in vec2 aUv;
layout(location = SLOT_COLOR) in vec4 aColor;
layout(location = SLOT_MODEL0) in vec4 aModel0;
layout(location = SLOT_MODEL1) in vec4 aModel1;
layout(location = SLOT_MODEL2) in vec4 aModel2;
layout(location = SLOT_MODEL3) in vec4 aModel3;
uniform mat4 uView;
uniform mat4 uProjection;
#if TEXTURED
uniform vec4 uUvTransform;  // scale xy, offset zw
out vec2 vUv;
#endif
#if LIT
out vec3 vNormal;
#endif
#if VERTEX_COLOR
out vec4 vColor;
#endif
#if POINT_LIGHTS
out vec3 vWorld;
#endif
#if FOG
out vec3 vViewPos;  // the distance is taken per fragment: big ground planes
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
#if LIT
    // The cofactor matrix is the inverse transpose up to the determinant; its sign keeps mirrored
    // objects' normals pointing out.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cof[0]);
    vNormal = cof * aNormal * (det < 0.0 ? -1.0 : 1.0);
#endif
    vec4 viewPos = uView * world;
#if FOG
    vViewPos = viewPos.xyz;
#endif
#if TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
#if VERTEX_COLOR
    vColor = aColor;
#endif
#if POINT_LIGHTS
    vWorld = world.xyz;
#endif
    gl_Position = uProjection * viewPos;
}
)";

// Interpolation and the cofactor matrix leave vNormal at any length, hence the normalize;
// uLightDirection is used as given and must be a unit vector. Ambient blends by n.y: 1 is pure
// sky, 0 equator, -1 ground, and 0.25 is a quarter sky. A point light fades to zero at its range:
// at distance 5 of range 10, fall is 0.75 and its square, 0.5625, scales the light. The loop's 4
// must match the array sizes, and the lower limits on range and d avoid dividing by zero. Emission
// is added after lighting, so it shows in the dark but still fades into fog.
const char* const kMeshFragment = R"(
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if LIT
in vec3 vNormal;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;      // colour times intensity; black when there is none
#endif
#if VERTEX_COLOR
in vec4 vColor;
#endif
#if POINT_LIGHTS
in vec3 vWorld;
uniform int uPointCount;
uniform vec4 uPointPosition[4];  // xyz, w = range
uniform vec3 uPointColor[4];
#endif
#if FOG
in vec3 vViewPos;
)" CL_FOG_GLSL R"(
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
out vec4 oColor;
void main() {
#if TEXTURED
    vec4 base = uColor * texture(uTexture, vUv);
#else
    vec4 base = uColor;
#endif
#if VERTEX_COLOR
    base *= vColor;
#endif
    vec3 rgb = base.rgb;
#if LIT
    vec3 n = normalize(vNormal);
#if DOUBLE_SIDED
    if (!gl_FrontFacing) n = -n;
#endif
    vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    vec3 light = ambient + uLightColor * max(dot(n, uLightDirection), 0.0);
#if POINT_LIGHTS
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 toLight = uPointPosition[i].xyz - vWorld;
        float d = length(toLight);
        float range = max(uPointPosition[i].w, 1e-3);
        float fall = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
        light += uPointColor[i] * (fall * fall) * max(dot(n, toLight / max(d, 1e-4)), 0.0);
    }
#endif
    rgb *= light;
#endif
    rgb += uEmission;
#if FOG
    oColor = vec4(ApplyFog(rgb, length(vViewPos)), base.a);
#else
    oColor = vec4(rgb, base.a);
#endif
}
)";

// Positions arrive in world space, so there is no model matrix. The uv goes through untransformed
// because the soft dot in the fragment stage needs the raw 0 to 1 corners.
const char* const kSpriteVertex = R"(
layout(location = SLOT_POSITION) in vec3 aPosition;
layout(location = SLOT_UV) in vec2 aUv;
layout(location = SLOT_COLOR) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vViewPos;  // the distance is taken per fragment: big ground planes
void main() {
    vec4 viewPos = uView * vec4(aPosition, 1.0);
    vViewPos = viewPos.xyz;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * viewPos;
}
)";

// The soft dot measures r from the quad's centre: alpha is full up to r = 0.35, about 0.86 of that
// at 0.5, and zero from 1 on, so the corners at r = 1.41 vanish. That path samples no texture; the
// other applies the material's scale and offset first.
const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vViewPos;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec4 uUvTransform;
uniform int uSoftDot;
)" CL_FOG_GLSL R"(
out vec4 oColor;
void main() {
    vec4 c = vColor * uColor;
    if (uSoftDot != 0) {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.35, 1.0, r);
    } else {
        c *= texture(uTexture, vUv * uUvTransform.xy + uUvTransform.zw);
    }
    oColor = vec4(ApplyFog(c.rgb, length(vViewPos)), c.a);
}
)";

// Positions are in pixels with the origin at the lower left: on an 800 pixel wide screen x = 0,
// 400 and 800 become -1, 0 and 1. The vertices of a triangle must share one kind, or it would
// blend across the surface.
const char* const kUiVertex = R"(
layout(location = SLOT_POSITION) in vec2 aPosition;
layout(location = SLOT_UV) in vec2 aUv;
layout(location = SLOT_COLOR) in vec4 aColor;
layout(location = SLOT_UI_KIND) in float aKind;
uniform vec2 uScreenScale;  // 2 / size in pixels
out vec2 vUv;
out vec4 vColor;
out float vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    gl_Position = vec4(aPosition * uScreenScale - 1.0, 0.0, 1.0);
}
)";

// Kind 0 is plain colour, 1 an image, 2 a glyph; the tests sit halfway because the kind arrives as
// an interpolated float. Glyph uvs are in atlas texels and take only coverage from the red
// channel, while image uvs are already normalised. The images-only variant would draw a glyph as
// an image, so the flags must cover what the batch holds.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vKind;
uniform sampler2D uTexture;
uniform sampler2D uAtlas;
uniform vec2 uAtlasScale;  // 1 / atlas size
out vec4 oColor;
void main() {
    vec4 c = vColor;
    // A software rasteriser runs both sides of a branch for every pixel: a batch with no glyphs or
    // no images is drawn by a variant that leaves that side out.
#if UI_GLYPHS && UI_IMAGES
    if (vKind > 1.5) c.a *= texture(uAtlas, vUv * uAtlasScale).r;
    else if (vKind > 0.5) c *= texture(uTexture, vUv);
#elif UI_GLYPHS
    if (vKind > 1.5) c.a *= texture(uAtlas, vUv * uAtlasScale).r;
#elif UI_IMAGES
    if (vKind > 0.5) c *= texture(uTexture, vUv);
#endif
    oColor = c;
}
)";

#undef CL_FOG_GLSL

namespace {

// The version line for the context, then the slot names the shaders' layout locations use.
std::string Header(bool gles) {
    // The version line has to open the source, so it cannot live in the bodies. ES fragment
    // shaders have no default float precision and would not compile without the one given here.
    std::string h = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    const auto define = [&h](const char* name, unsigned slot) {
        h += std::string("#define ") + name + " " + std::to_string(slot) + "\n";
    };
    define("SLOT_POSITION", kSlotPosition);
    define("SLOT_NORMAL", kSlotNormal);
    define("SLOT_UV", kSlotUv);
    define("SLOT_COLOR", kSlotColor);
    // Layout locations must be plain numbers in these GLSL versions: one name a column.
    for (unsigned c = 0; c < kModelColumns; ++c) define(("SLOT_MODEL" + std::to_string(c)).c_str(), kSlotModel + c);
    define("SLOT_UI_KIND", kSlotUiKind);
    return h;
}

GLuint Compile(GLenum type, const char* body, bool gles, const std::string& defines, std::string& error) {
    const std::string header = Header(gles) + defines;
    const char* sources[] = {header.c_str(), body};
    GLuint s = glCreateShader(type);
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the terminator and is 0 without a log; one zero byte at least
        // keeps log.data() a valid string.
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned Build(const char* vertex, const char* fragment, bool gles, std::string& error, const std::string& defines) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, gles, defines, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, gles, defines, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes when the program does, so deleting
    // the program later frees everything.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Each flag is written even when it is 0, because GLSL rejects an undefined name in #if instead of
// reading it as 0. Variant 3 sets TEXTURED and LIT to 1 and the other four to 0.
std::string MeshVariantDefines(unsigned variant) {
    const auto flag = [variant](const char* name, unsigned bit) {
        return std::string("#define ") + name + ((variant & bit) ? " 1\n" : " 0\n");
    };
    return flag("TEXTURED", kMeshTextured) + flag("LIT", kMeshLit) + flag("VERTEX_COLOR", kMeshVertexColor) +
           flag("POINT_LIGHTS", kMeshPointLights) + flag("FOG", kMeshFog) + flag("DOUBLE_SIDED", kMeshDoubleSided);
}

// Needs a linked program, and a fresh call for each new one. GL ignores writes to location -1, so
// callers can set a uniform without asking whether the variant has it.
void Uniforms::Find(unsigned program) {
    const auto u = [program](const char* n) { return glGetUniformLocation(program, n); };
    view = u("uView");
    projection = u("uProjection");
    uvTransform = u("uUvTransform");
    texture = u("uTexture");
    color = u("uColor");
    emission = u("uEmission");
    lit = u("uLit");
    vertexColor = u("uVertexColor");
    doubleSided = u("uDoubleSided");
    ambientSky = u("uAmbientSky");
    ambientEquator = u("uAmbientEquator");
    ambientGround = u("uAmbientGround");
    lightDirection = u("uLightDirection");
    lightColor = u("uLightColor");
    pointCount = u("uPointCount");
    pointPosition = u("uPointPosition");
    pointColor = u("uPointColor");
    fog = u("uFog");
    fogColor = u("uFogColor");
    softDot = u("uSoftDot");
    screenScale = u("uScreenScale");
    atlas = u("uAtlas");
    atlasScale = u("uAtlasScale");
}

void SetFog(const Uniforms& u, const EnvironmentData& env, bool receive, bool additive) {
    // The shader tests this float against 0.5 and 1.5. Linear fog from 10 to 50 keeps half the
    // colour at distance 30; exponential fog of density 0.02 keeps about 0.37 at 50.
    const float mode = env.fog && receive ? (env.fogMode == FogMode::Linear ? 1.f : 2.f) : 0.f;
    glUniform4f(u.fog, mode, env.fogStart, env.fogEnd, env.fogDensity);
    // Additive glow fades to nothing rather than to the fog's colour.
    const Color c = additive ? Color(0.f, 0.f, 0.f) : env.fogColor;
    glUniform3f(u.fogColor, c.r, c.g, c.b);
}

}  // namespace glshaders
