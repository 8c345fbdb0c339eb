#pragma once
// The GPU copies of the frame's meshes and textures, keyed by the resource's id: made on first
// use, uploaded again when its version changes, dropped when no frame has used it for a while.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    GLsizei indexCount = 0;
    GLsizei vertexCount = 0;
    double lastUsed = 0;
    // Of the vertices uploaded, so culling judges what is drawn even when the mesh's own bounds
    // were not brought up to date.
    Bounds bounds;
};

class GlResourceCache {
public:
    void Create(double now);
    void Destroy();

    // The time the copies used from here on are stamped with.
    void BeginFrame(double now) { now_ = now; }
    // Null for a mesh without vertices. Its vertex array holds the mesh's attributes and enables
    // the instance slots, which the draw points at its instance matrices.
    const GpuMesh* MeshFor(const Mesh& mesh);
    // A 1x1 white texture for none. Uploading leaves the texture bound to the active unit.
    GLuint TextureFor(const Texture2D* texture);
    // Drops what has gone unused for longer than lifetime, looking at most once a second.
    void Evict(double lifetime);

    int MeshCount() const { return static_cast<int>(meshes_.size()); }
    int TextureCount() const { return static_cast<int>(textures_.size()); }

private:
    struct GpuTexture {
        GLuint texture = 0;
        uint64_t version = 0;
        double lastUsed = 0;
    };

    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    GLuint white_ = 0;
    double now_ = 0;
    double lastEviction_ = 0;
};
