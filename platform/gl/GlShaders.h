#pragma once
// The renderer's shaders, written once in the subset GLSL 3.30 and GLSL ES 3.00 share; the
// version line is chosen for the context at run time.
#include <string>

namespace glshaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// A linked program, or 0 with the compiler's log in error.
unsigned Build(const char* vertex, const char* fragment, bool gles, std::string& error);

}  // namespace glshaders
