/*
 * Writes a pass's flags to the GL context, switching unset capabilities off as well as set ones
 * on.
 */
#include "platform/gl/GlPassState.h"

#include <epoxy/gl.h>

namespace {

void Toggle(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

}  // namespace

void GlPassState::Apply() const {
    Toggle(GL_DEPTH_TEST, depthTest);
    glDepthFunc(GL_LEQUAL);
    // The mask also gates glClear: while it is off, a depth clear does nothing.
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    Toggle(GL_BLEND, blend);
    Toggle(GL_CULL_FACE, cullBackFaces);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    Toggle(GL_POLYGON_OFFSET_FILL, pullForward);
    if (pullForward) glPolygonOffset(-1.f, -4.f);
}

void SetBlendFunc(BlendMode mode) {
    // Source alpha 0.5 over destination alpha 0.5 stores 0.5 + 0.5 * 0.5 = 0.75; additive keeps
    // 0.5.
    if (mode == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
