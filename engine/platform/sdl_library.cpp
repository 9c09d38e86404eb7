// The SDL functions the engine calls, each handing over to the library opened on first use.
#include "engine/platform/sdl_library.h"

#include "engine/platform/shared_library.h"

// return type, name, parameters, arguments, result when the library cannot be used, and whether
// the call opens the library (asking what was started, or stopping it, needs no library that was
// never opened).
#define DISCARENA_SDL_FUNCTIONS(X)                                                                          \
  X(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1, true)                                              \
  X(void, SDL_QuitSubSystem, (Uint32 flags), (flags), , false)                                              \
  X(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0, false)                                                 \
  X(const char*, SDL_GetError, (void), (), Library().error().c_str(), false)                               \
  X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE, true)           \
  X(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr, true)                                      \
  X(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr, true)                                      \
  X(void, SDL_Delay, (Uint32 ms), (ms), , true)                                                             \
  X(Uint64, SDL_GetPerformanceCounter, (void), (), 0, true)                                                 \
  X(Uint64, SDL_GetPerformanceFrequency, (void), (), 1, true)                                               \
  X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),           \
    (title, x, y, w, h, flags), nullptr, true)                                                              \
  X(void, SDL_DestroyWindow, (SDL_Window * window), (window), , false)                                      \
  X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), , true)                 \
  X(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window), -1, true)                              \
  X(int, SDL_GetDisplayDPI, (int display, float* ddpi, float* hdpi, float* vdpi), (display, ddpi, hdpi, vdpi), \
    -1, true)                                                                                               \
  X(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1, true)                        \
  X(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr, true)                    \
  X(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), , false)                                \
  X(SDL_GLContext, SDL_GL_GetCurrentContext, (void), (), nullptr, false)                                    \
  X(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context), -1, true)     \
  X(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h), , true)            \
  X(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1, true)                                      \
  X(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), , true)                                       \
  X(int, SDL_PollEvent, (SDL_Event * event), (event), 0, true)                                              \
  X(int, SDL_PushEvent, (SDL_Event * event), (event), -1, true)                                             \
  X(void, SDL_SetEventFilter, (SDL_EventFilter filter, void* userdata), (filter, userdata), , true)         \
  X(void, SDL_StartTextInput, (void), (), , true)                                                           \
  X(void, SDL_StopTextInput, (void), (), , false)                                                           \
  X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                                 \
    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int changes),  \
    (device, iscapture, desired, obtained, changes), 0, true)                                               \
  X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause), (device, pause), , true)             \
  X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device), , false)                              \
  X(int, SDL_NumHaptics, (void), (), 0, true)                                                               \
  X(const char*, SDL_HapticName, (int index), (index), nullptr, true)                                       \
  X(SDL_Haptic*, SDL_HapticOpen, (int index), (index), nullptr, true)                                       \
  X(void, SDL_HapticClose, (SDL_Haptic * haptic), (haptic), , false)                                        \
  X(int, SDL_HapticRumbleSupported, (SDL_Haptic * haptic), (haptic), -1, true)                              \
  X(int, SDL_HapticRumbleInit, (SDL_Haptic * haptic), (haptic), -1, true)                                   \
  X(int, SDL_HapticRumblePlay, (SDL_Haptic * haptic, float strength, Uint32 length), (haptic, strength, length), \
    -1, true)

namespace {

// One index per table row, counted from zero in row order: k_SDL_InitSubSystem is 0 and
// k_SDL_QuitSubSystem is 1. The values are positions in kNames, so both lists must come from the
// same table; moving a row then shifts them together.
enum Function {
// Only the name column is used here. The parameter and argument columns are wrapped in parentheses
// in the table, so the commas inside them, as in SDL_SetHint's (name, value), do not split them
// into further macro arguments.
#define DISCARENA_SDL_INDEX(ret, name, params, args, failed, opens) k_##name,
  // Each expanded row ends in a comma, so kFunctionCount lands after the last one and equals the
  // number of rows.
  DISCARENA_SDL_FUNCTIONS(DISCARENA_SDL_INDEX) kFunctionCount
#undef DISCARENA_SDL_INDEX
};

// The same rows as strings, so kNames[k_SDL_PollEvent] is "SDL_PollEvent". A row's name must be
// spelled exactly as SDL exports it for the lookup to succeed.
const char* const kNames[] = {
#define DISCARENA_SDL_NAME(ret, name, params, args, failed, opens) #name,
    DISCARENA_SDL_FUNCTIONS(DISCARENA_SDL_NAME)
#undef DISCARENA_SDL_NAME
};

// Built on the first call, so it is ready even for a call made while other static objects are
// being constructed. It must stay above the forwarders: the SDL_GetError row uses it for its
// fallback text, which compiles because that column is expanded only further down.
engine::SharedLibrary& Library() {
  // The first file name is the versioned one that runtime packages install, the second the
  // unversioned link that usually comes with development packages.
  static engine::SharedLibrary library({"libSDL2-2.0.so.0", "libSDL2.so"}, kNames, kFunctionCount);
  return library;
}

}  // namespace

extern "C" {
// Defines one function under SDL's own name with C linkage, so engine code calls SDL as usual
// while the address is found at run time. Call is a pointer to the same signature, and opens is a
// literal true or false that picks the lookup. Without an address the row's fallback is returned;
// for void rows that column is empty, leaving a plain return. The args column brings its own
// parentheses, so the last line becomes a normal call such as call (flags).
#define DISCARENA_SDL_FORWARD(ret, name, params, args, failed, opens)                                   \
  DECLSPEC ret SDLCALL name params {                                                                   \
    using Call = ret(SDLCALL*) params;                                                                 \
    auto call = reinterpret_cast<Call>(opens ? Library().Symbol(k_##name) : Library().SymbolIfOpen(k_##name)); \
    if (!call) return failed;                                                                          \
    return call args;                                                                                  \
  }
// The SDL_WasInit row, for example, asks SymbolIfOpen and returns 0 without an address, which
// makes the haptics code open no device. Fallbacks have to suit the callers' checks:
// SDL_HapticRumbleSupported gives -1, which is not SDL_TRUE, and SDL_GetPerformanceFrequency gives
// 1, so dividing by it stays defined. A new function needs one table row; its index, name and
// definition follow.
DISCARENA_SDL_FUNCTIONS(DISCARENA_SDL_FORWARD)
#undef DISCARENA_SDL_FORWARD
}
