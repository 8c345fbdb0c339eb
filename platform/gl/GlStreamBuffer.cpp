/*
 * Reallocates one vertex buffer's storage on each fill, then writes from offset zero, so data from
 * an earlier fill never carries over. Create must run before the first fill.
 */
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

void GlStreamBuffer::Fill(const void* data, GLsizeiptr bytes) { Fill(data, bytes, nullptr, 0); }

void GlStreamBuffer::Fill(const void* first, GLsizeiptr firstBytes, const void* second, GLsizeiptr secondBytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizeiptr bytes = firstBytes + secondBytes;
    // Growth at least doubles: from 100 bytes, a 120-byte fill allocates 200.
    if (bytes > capacity_) capacity_ = std::max<GLsizeiptr>(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
    if (firstBytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, firstBytes, first);
    if (secondBytes > 0) glBufferSubData(GL_ARRAY_BUFFER, firstBytes, secondBytes, second);
}
