#include "game/vehicle/Skidmark.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

void Skidmark::Awake() {
    GameObject* go = gameObject();
    auto* filter = go->GetComponent<MeshFilter>();
    if (!filter) filter = go->AddComponent<MeshFilter>();
    if (!filter->mesh) filter->mesh = std::make_shared<Mesh>("Skidmarks");
    mesh_ = filter->mesh;
    // Sized for a few seconds of marks at the fastest stage's speed, so a drift does not allocate.
    constexpr std::size_t kRoom = 256;
    sections.reserve(kRoom);
    mesh_->vertices.reserve(2 * kRoom);
    mesh_->indices.reserve(6 * (kRoom - 1));

    auto* renderer = go->GetComponent<MeshRenderer>();
    if (!renderer) renderer = go->AddComponent<MeshRenderer>();
    if (!renderer->sharedMaterial) {
        auto mat = std::make_shared<Material>("Skidmark", Color(0.05f, 0.05f, 0.05f, 1.f));
        mat->shading = Shading::Unlit;
        mat->blend = BlendMode::Transparent;
        mat->useVertexColor = true;
        mat->doubleSided = true;
        renderer->SetMaterial(std::move(mat));
    }
}

Mesh* Skidmark::mesh() const { return mesh_.get(); }

void Skidmark::LateUpdate() {
    const float now = Time::time;
    DropOldSections(now);
    AddSectionIfMoved(now);
    RebuildMesh(now);
}

void Skidmark::DropOldSections(float now) {
    while (!sections.empty() && now > sections.back().time + duration) sections.pop_back();
}

void Skidmark::AddSectionIfMoved(float now) {
    if (!emit) return;
    const Vector3 p = transform()->position();
    if (!sections.empty() && Vec3::Distance(p, sections.front().point) <= minDist) return;
    sections.push_front({p, transform()->forward(), now});
}

void Skidmark::RebuildMesh(float now) {
    if (!mesh_) return;
    const std::size_t n = sections.size() >= 2 ? sections.size() : 0;  // fewer than two: nothing to draw
    if (n == 0 && mesh_->vertices.empty()) return;
    const Matrix4x4 toLocal = n ? transform()->worldToLocalMatrix() : Matrix4x4(1.f);
    // The strip follows from the sections, the clock and where the object stands; when none of them
    // moved (a paused game) the mesh and its copy on the graphics side stay as they are.
    const Built inputs{n, now, toLocal, n ? sections.front().time : 0.f, n ? sections.back().time : 0.f};
    if (built_ && *built_ == inputs) return;
    built_ = inputs;

    // The quads' indices depend on the count alone: only those of added sections are written.
    const std::size_t quads = n ? n - 1 : 0;
    if (mesh_->indices.size() > quads * 6) mesh_->indices.resize(quads * 6);
    for (auto i = static_cast<uint32_t>(mesh_->indices.size() / 6); i < quads; ++i) {
        const uint32_t v = 2 * i;
        mesh_->indices.insert(mesh_->indices.end(), {v, v + 2, v + 1, v + 1, v + 2, v + 3});
    }
    // Every vertex ages and moves with the object each frame, so they are all written, in place.
    mesh_->vertices.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const Section& s = sections[i];
        const float u = duration > 0.f ? Mathf::Clamp01((now - s.time) / duration) : 1.f;
        const Color c = Color::Lerp(startColor, endColor, u);
        Vertex& a = mesh_->vertices[2 * i];
        Vertex& b = mesh_->vertices[2 * i + 1];
        a.position = Vector3(toLocal * Vector4(s.point, 1.f));
        b.position = Vector3(toLocal * Vector4(s.point + s.upDir * width, 1.f));
        a.uv = {u, 0.f};
        b.uv = {u, 1.f};
        a.color = b.color = c;
    }
    mesh_->RecalculateBounds();
    mesh_->MarkChanged();
}
