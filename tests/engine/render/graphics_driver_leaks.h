#pragma once
// For test binaries that open a window: Mesa keeps some allocations for the life of the
// process, and SDL unloads the drivers when video closes, which leaves LeakSanitizer with no
// module name to match its suppressions against. Keeping the drivers loaded lets the
// suppressions below apply. Include in exactly one file of a test binary.

#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:libgallium\nleak:swrast_dri\nleak:libglapi\nleak:libLLVM\n"
         "leak:libdrm\nleak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libEGL.so\nleak:libGLESv2\n";
}

namespace engine {

inline void KeepGraphicsDriversLoaded() {
  static const bool done = [] {
    const char* libraries[] = {"libglapi.so.0", "libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2",
                               "libGLX_mesa.so.0", "libdbus-1.so.3",
                               "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    for (const char* library : libraries) dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
  }();
  (void)done;
}

}  // namespace engine
