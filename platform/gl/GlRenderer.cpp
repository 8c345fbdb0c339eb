#include "platform/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <sstream>

#include "engine/core/Debug.h"
#include "platform/gl/GlMeshPass.h"
#include "platform/gl/GlResourceCache.h"
#include "platform/gl/GlSpritePass.h"
#include "platform/gl/GlUiPass.h"

namespace {

// The first line of warm-up notes names the layout of the variant numbers; one line a variant
// follows (its number and its draw states, a bit each), then one that closes the list.
std::string NotesHeader() { return "cornerline warm-up 1 variants " + std::to_string(glshaders::kMeshVariantCount); }
constexpr std::string_view kNotesEnd = "end";

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The frame: each camera in depth order, then the interface (with the models shown inside it). The passes each set the
// GL state they draw with where they begin (see GlPassState); this file only orders them and clears.
struct GlRenderer::Impl {
    bool ready = false;
    bool gles = false;
    std::string error;
    double cacheLifetime = 5.0;
    Stats stats;

    GlResourceCache cache;
    GlMeshPass meshes{cache, stats};
    GlSpritePass sprites{cache, stats};
    GlUiPass ui{cache, stats, meshes};

    // The previous frame's end; see Render.
    GLsync frameFence = nullptr;
    std::vector<uint32_t> cameraOrder;  // reused every frame
    int width = 0, height = 0;

    bool Init();
    void Destroy();
    void Render(const RenderFrame& f);
    void SortCameras(const RenderFrame& f);
    void DrawCamera(const RenderFrame& f, const CameraView& cam);
};

bool GlRenderer::Impl::Init() {
    gles = !epoxy_is_desktop_gl();
    if (!meshes.Init(gles, error) || !sprites.Init(gles, error) || !ui.Init(gles, error)) {
        Debug::LogError("the renderer's shaders failed: " + error);
        ui.Destroy();
        sprites.Destroy();
        meshes.Destroy();
        return false;
    }
    cache.Create(NowSeconds());
    ready = true;
    return true;
}

void GlRenderer::Impl::Destroy() {
    if (frameFence) {
        glDeleteSync(frameFence);
        frameFence = nullptr;
    }
    cache.Destroy();
    ui.Destroy();
    sprites.Destroy();
    meshes.Destroy();
    ready = false;
}

void GlRenderer::Impl::SortCameras(const RenderFrame& f) {
    cameraOrder.clear();
    for (uint32_t i = 0; i < f.cameras.size(); ++i) cameraOrder.push_back(i);
    // Insertion sort: stable like the list's order for equal depths, and std::stable_sort allocates.
    for (std::size_t i = 1; i < cameraOrder.size(); ++i)
        for (std::size_t j = i; j > 0 && f.cameras[cameraOrder[j]].depth < f.cameras[cameraOrder[j - 1]].depth; --j)
            std::swap(cameraOrder[j], cameraOrder[j - 1]);
}

void GlRenderer::Impl::DrawCamera(const RenderFrame& f, const CameraView& cam) {
    const int x0 = static_cast<int>(std::lround(std::clamp(cam.viewport.x, 0.f, 1.f) * width));
    const int y0 = static_cast<int>(std::lround(std::clamp(cam.viewport.y, 0.f, 1.f) * height));
    const int x1 = static_cast<int>(std::lround(std::clamp(cam.viewport.x + cam.viewport.width, 0.f, 1.f) * width));
    const int y1 = static_cast<int>(std::lround(std::clamp(cam.viewport.y + cam.viewport.height, 0.f, 1.f) * height));
    if (x1 <= x0 || y1 <= y0) return;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    if (cam.clear != CameraClear::Nothing) {
        // Only this camera's rectangle; the depth clear needs the depth mask the last pass turned off.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glDepthMask(GL_TRUE);
        if (cam.clear == CameraClear::SolidColor) {
            glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        ui.HideWorldUnderCovers(width, height);
        glViewport(x0, y0, x1 - x0, y1 - y0);
    }
    // Opaque first: everything after tests against its depth. Trails lie on the road under the
    // blended meshes; particles come last, over everything.
    meshes.DrawOpaque(f, cam);
    sprites.DrawTrails(f, cam);
    meshes.DrawTransparent(f, cam);
    sprites.DrawParticles(f, cam);
}

void GlRenderer::Impl::Render(const RenderFrame& f) {
    stats = {};
    if (!ready) return;
    // At most one frame in flight: a software rasteriser (or a driver without vsync) slower than
    // the game would otherwise queue frame after frame, and with them their uploads, until memory
    // runs out (seen with Mesa's llvmpipe: +2 MB a frame on two cores).
    if (frameFence) {
        glClientWaitSync(frameFence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(frameFence);
        frameFence = nullptr;
    }
    cache.BeginFrame(NowSeconds());
    width = f.width > 0 ? f.width : 1;
    height = f.height > 0 ? f.height : 1;
    meshes.ChooseLights(f);

    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (f.cameras.empty()) {
        // Nothing looks at the world: show black rather than last frame's leftovers.
        glViewport(0, 0, width, height);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    ui.Prepare(f, width, height);  // first: the cameras keep the world from under its opaque quads
    SortCameras(f);
    for (uint32_t ci : cameraOrder) DrawCamera(f, f.cameras[ci]);
    ui.Draw(f, width, height);

    cache.Evict(cacheLifetime);
    frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    stats.cachedMeshes = cache.MeshCount();
    stats.cachedTextures = cache.TextureCount();
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    if (impl_->ready) impl_->Destroy();
}

bool GlRenderer::Init() {
    if (impl_->ready) return true;
    impl_->error.clear();
    return impl_->Init();
}

const std::string& GlRenderer::LastError() const { return impl_->error; }
bool GlRenderer::IsGles() const { return impl_->gles; }
void GlRenderer::Render(const RenderFrame& frame) { impl_->Render(frame); }
bool GlRenderer::WarmUpStep() { return impl_->ready && impl_->meshes.WarmUpStep(); }
std::string GlRenderer::WarmUpNotes() const {
    std::string notes = NotesHeader() + "\n";
    const auto states = impl_->meshes.StatesToRemember();
    for (unsigned v = 0; v < states.size(); ++v)
        if (states[v]) notes += std::to_string(v) + " " + std::to_string(states[v]) + "\n";
    return notes + std::string(kNotesEnd) + "\n";
}

bool GlRenderer::PlanWarmUp(std::string_view notes) {
    std::array<uint8_t, glshaders::kMeshVariantCount> states{};
    std::istringstream in{std::string(notes)};
    std::string line;
    bool ok = std::getline(in, line) && line == NotesHeader();
    bool ended = false;
    while (ok && !ended && std::getline(in, line)) {
        if (line == kNotesEnd) {
            ended = true;
            break;
        }
        unsigned variant = 0, bits = 0;
        const char* const end = line.data() + line.size();
        const auto first = std::from_chars(line.data(), end, variant);
        ok = first.ec == std::errc() && first.ptr != end && *first.ptr == ' ' && variant < states.size() &&
             !states[variant];
        if (!ok) break;
        const auto second = std::from_chars(first.ptr + 1, end, bits);
        ok = second.ec == std::errc() && second.ptr == end && bits > 0 && bits < 8;
        if (ok) states[variant] = static_cast<uint8_t>(bits);
    }
    // Cut short or damaged: nothing of it is trusted.
    if (!ok || !ended) states.fill(0);
    impl_->meshes.PlanWarmUp(states);
    return ok && ended;
}

void GlRenderer::SetCacheLifetime(double seconds) { impl_->cacheLifetime = std::max(0.0, seconds); }
const GlRenderer::Stats& GlRenderer::LastStats() const { return impl_->stats; }

std::vector<uint8_t> GlRenderer::ReadPixels(int& width, int& height) {
    width = height = 0;
    if (!impl_->ready) return {};
    const int w = impl_->width, h = impl_->height;
    std::vector<uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    while (glGetError() != GL_NO_ERROR) {}
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR) return {};
    // GL reads bottom row first; pictures and files start at the top. The screen is opaque.
    std::vector<uint8_t> out(rows.size());
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = &rows[static_cast<std::size_t>(h - 1 - y) * stride];
        uint8_t* dst = &out[static_cast<std::size_t>(y) * stride];
        std::copy_n(src, stride, dst);
        for (std::size_t x = 3; x < stride; x += 4) dst[x] = 255;
    }
    width = w;
    height = h;
    return out;
}
