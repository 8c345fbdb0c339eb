#include "platform/gl/GlStreamBuffer.h"

#include <algorithm>

void GlStreamBuffer::Create() {
    glGenBuffers(1, &buffer_);
    capacity_ = 0;
}

void GlStreamBuffer::Destroy() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
    capacity_ = 0;
}

void GlStreamBuffer::Fill(const void* data, GLsizeiptr bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    if (bytes > capacity_) capacity_ = std::max<GLsizeiptr>(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}
