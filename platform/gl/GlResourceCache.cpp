/*
 * Turns the meshes and textures a frame refers to into GL objects held in two maps, and decides
 * when to upload and when to delete them. BeginFrame sets the clock, MeshFor and TextureFor stamp
 * the entry they hand out with it and upload when versions differ, and Evict compares those stamps
 * with the same clock. Entries hold bare GL names without destructors, so code that erases an
 * entry must delete its names first.
 */
#include "platform/gl/GlResourceCache.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/gl/GlShaders.h"
#include "platform/gl/MipChain.h"

using namespace glshaders;

void GlResourceCache::Create(double now) {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    now_ = lastEviction_ = now;
}

void GlResourceCache::Destroy() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.texture);
    textures_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

// The pointer leads into the map's own node, so it survives later insertions but not Evict or
// Destroy. An empty mesh returns before its entry is stamped, so a copy from when it had vertices
// ages out.
const GpuMesh* GlResourceCache::MeshFor(const Mesh& m) {
    if (m.vertices.empty()) return nullptr;
    auto [it, created] = meshes_.try_emplace(m.Id());
    GpuMesh& g = it->second;
    g.lastUsed = now_;
    if (created) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const auto attrib = [](GLuint slot, GLint n, std::size_t offset) {
            glEnableVertexAttribArray(slot);
            glVertexAttribPointer(slot, n, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
        };
        attrib(kSlotPosition, 3, offsetof(Vertex, position));
        attrib(kSlotNormal, 3, offsetof(Vertex, normal));
        attrib(kSlotUv, 2, offsetof(Vertex, uv));
        attrib(kSlotColor, 4, offsetof(Vertex, color));
        // The element buffer binding is stored in the bound vertex array, so the upload below gets
        // it back by binding g.vao alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        for (GLuint c = 0; c < kModelColumns; ++c) {
            glEnableVertexAttribArray(kSlotModel + c);
            glVertexAttribDivisor(kSlotModel + c, 1);
        }
        glBindVertexArray(0);
    }
    if (g.version != m.Version()) {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.empty() ? nullptr : m.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        // Seeding from the first vertex keeps the origin out of the box: x values 5 and 7 give 5
        // to 7, not 0 to 7.
        g.bounds.min = g.bounds.max = m.vertices.front().position;
        for (const Vertex& v : m.vertices) {
            g.bounds.min = glm::min(g.bounds.min, v.position);
            g.bounds.max = glm::max(g.bounds.max, v.position);
        }
        g.version = m.Version();
        g.indexCount = static_cast<GLsizei>(m.indices.size());
        g.vertexCount = static_cast<GLsizei>(m.vertices.size());
    }
    return &g;
}

// The null path returns without binding anything, so the caller must bind the name itself. Filter,
// wrap and mipmap settings are read only on upload, so changing one shows once the version
// differs.
GLuint GlResourceCache::TextureFor(const Texture2D* t) {
    if (!t) return white_;
    auto [it, created] = textures_.try_emplace(t->Id());
    GpuTexture& g = it->second;
    g.lastUsed = now_;
    if (created) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    if (g.version != t->Version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->Pixels().data());
        const bool linear = t->filterMode == FilterMode::Bilinear;
        if (t->mipmaps && mipchain::Exact(t->width(), t->height())) {
            std::vector<uint8_t> level;
            const uint8_t* above = t->Pixels().data();
            for (int n = 1, w = t->width(), h = t->height(); w > 1 || h > 1; ++n) {
                // Halve reads the previous level through above, and level is replaced only after
                // it returns. A 4x2 image, if Exact accepts it, yields 2x1 and then 1x1.
                level = mipchain::Halve(above, w, h);
                above = level.data();
                w = std::max(1, w / 2);
                h = std::max(1, h / 2);
                glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
            }
        } else if (t->mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        // GL's default minifying filter expects mipmaps, and a larger texture with only level 0
        // would be incomplete under it, so the filter is set in both cases.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        t->mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                   : (linear ? GL_LINEAR : GL_NEAREST));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = t->Version();
    }
    return g.texture;
}

// With lifetime 5 it looks at most once a second and drops a copy last used at 10 at the first
// look after 15; with 0.25 it looks up to four times a second. A copy stamped this frame has age 0
// and stays, even at lifetime 0.
void GlResourceCache::Evict(double lifetime) {
    if (now_ - lastEviction_ < std::min(1.0, lifetime)) return;
    lastEviction_ = now_;
    std::erase_if(meshes_, [&](const auto& e) {
        const GpuMesh& m = e.second;
        if (now_ - m.lastUsed <= lifetime) return false;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        return true;
    });
    std::erase_if(textures_, [&](const auto& e) {
        if (now_ - e.second.lastUsed <= lifetime) return false;
        glDeleteTextures(1, &e.second.texture);
        return true;
    });
}
