// Under the leak checker: Mesa's driver, LLVM and fontconfig keep one-off allocations for the
// life of the process. The driver is unloaded before the check, which leaves its stacks unnamed,
// so sanitizer builds keep it loaded and name it here. Our own leaks are still reported.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct KeepDriverLoaded {
    KeepDriverLoaded() {
        for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    }
} keepDriverLoaded;
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libfontconfig.so\n";
}
#endif
