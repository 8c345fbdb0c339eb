#pragma once
// A vertex buffer refilled every frame. It grows when a frame needs more and is orphaned on each
// fill, so the driver never waits for the frame still reading the old contents.
#include <epoxy/gl.h>

#include <vector>

class GlStreamBuffer {
public:
    void Create();
    void Destroy();
    GLuint Name() const { return buffer_; }

    // Leaves the buffer bound to GL_ARRAY_BUFFER.
    void Fill(const void* data, GLsizeiptr bytes);
    // Two arrays one after the other.
    void Fill(const void* first, GLsizeiptr firstBytes, const void* second, GLsizeiptr secondBytes);
    template <class T>
    void Fill(const std::vector<T>& items) {
        Fill(items.data(), static_cast<GLsizeiptr>(items.size() * sizeof(T)));
    }

private:
    GLuint buffer_ = 0;
    GLsizeiptr capacity_ = 0;
};
