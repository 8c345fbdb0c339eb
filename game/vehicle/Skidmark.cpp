#include "game/vehicle/Skidmark.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

void Skidmark::Awake() {
    GameObject* go = gameObject();
    auto* filter = go->GetComponent<MeshFilter>();
    if (!filter) filter = go->AddComponent<MeshFilter>();
    if (!filter->mesh) filter->mesh = std::make_shared<Mesh>("Skidmarks");
    mesh_ = filter->mesh;
    // Sized for a few seconds of marks, so a steady drift does not allocate.
    mesh_->vertices.reserve(256);
    mesh_->indices.reserve(384);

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
    if (sections.size() < 2 && mesh_->vertices.empty()) return;  // still nothing to draw
    mesh_->vertices.clear();
    mesh_->indices.clear();
    if (sections.size() >= 2) {
        const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
        for (const Section& s : sections) {
            const float u = duration > 0.f ? Mathf::Clamp01((now - s.time) / duration) : 1.f;
            const Color c = Color::Lerp(startColor, endColor, u);
            Vertex a, b;
            a.position = Vector3(toLocal * Vector4(s.point, 1.f));
            b.position = Vector3(toLocal * Vector4(s.point + s.upDir * width, 1.f));
            a.uv = {u, 0.f};
            b.uv = {u, 1.f};
            a.color = b.color = c;
            mesh_->vertices.push_back(a);
            mesh_->vertices.push_back(b);
        }
        const auto n = static_cast<uint32_t>(sections.size());
        for (uint32_t i = 0; i + 1 < n; ++i) {
            const uint32_t v = 2 * i;
            mesh_->indices.insert(mesh_->indices.end(), {v, v + 2, v + 1, v + 1, v + 2, v + 3});
        }
    }
    mesh_->RecalculateBounds();
    mesh_->MarkChanged();
}
