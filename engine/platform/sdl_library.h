#pragma once
// SDL for the engine's window, input, audio output and rumble. On the desktop the library is
// opened when the first of its functions that needs it is called (engine/platform/shared_library.h):
// a headless run never loads it nor the window-system and sound libraries behind it. When it
// cannot be opened, its functions fail the way SDL's do, and SDL_GetError() says why. In a
// browser SDL is linked in as usual.

#include <SDL.h>
