/*
 * Opens an SDL window with an OpenGL ES context and turns SDL's event queue into game input. Open
 * sets hints, starts SDL video, sets the GL attributes and only then creates the window and
 * context, since each step depends on the ones before. Poll drains the queue, folds lifecycle
 * events into flags and sends mouse and finger events through Pointer, which converts them to
 * bottom-left pixels. The SDL handles and the finger numbering live in Handles, shared by all of
 * these.
 */
#include "engine/app/window.h"

#include "engine/platform/sdl_library.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/core/input.h"
#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
extern "C" void discarena_sdl_helpers();  // browser_library.js
#endif

namespace engine {

namespace {
// A variable that is set but empty counts as not set.
bool SetVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
}  // namespace

// Defined here rather than in the header, so code that includes the header needs no SDL types.
struct Window::Handles {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Id 0 belongs to the mouse, so 0 in this map can mean a finger not numbered yet.
  std::map<SDL_FingerID, int> fingers;  // SDL finger → pointer id 1..
  // Restarts at 1 only when no finger is left down. With fingers 1 and 2 down, lifting 1 and
  // touching again gives 3, so a held finger never shares its id.
  int nextFinger = 1;
};

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
#ifdef __EMSCRIPTEN__
  discarena_sdl_helpers();
#endif
  // Hints are set before SDL video starts, because the driver may read them while starting.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");  // GLES through EGL on the desktop, as on phones
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // With no display SDL falls back to a driver that shows nothing: a game nobody can see is a
  // failure, unless SDL_VIDEODRIVER asked for such a driver.
  const bool driverChosen = SetVariable("SDL_VIDEODRIVER");
#ifndef __EMSCRIPTEN__
  // Checked before SDL is started, so there is nothing to shut down on this return.
  if (!driverChosen && !SetVariable("DISPLAY") && !SetVariable("WAYLAND_DISPLAY")) {
    error = "no display to open a window on (run with --headless)";
    return nullptr;
  }
  // Only X11 is declared: SDL need not probe for a Wayland socket nobody named.
  if (!driverChosen && !SetVariable("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // Video is running but no Window exists yet whose destructor would stop it, so it is stopped by
  // hand here.
  if (driver && !driverChosen && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display to open a window on (run with --headless)";
    return nullptr;
  }
  // SDL uses these attributes when it creates the window and context; setting them afterwards
  // would not change either.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The constructor is private, which rules out make_unique. From here on, every early return
  // destroys this object and so also closes SDL video.
  std::unique_ptr<Window> window(new Window());
  window->handles_ = std::make_unique<Handles>();
  Handles& h = *window->handles_;
  h.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(settings.width, 64), std::max(settings.height, 64),
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!h.window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;  // the destructor closes SDL video
  }
  h.context = SDL_GL_CreateContext(h.window);
  if (!h.context) {
    error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(h.window, h.context);
  // Missing vsync is logged, not treated as a failure, and only when it was asked for.
  if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync)
    Log::Info(std::string("vsync unavailable: ") + SDL_GetError());
  // SDL may begin with text input on. Stopping it matches `textInput_` being false; otherwise
  // SetTextInput(false) would return early and leave it running.
  SDL_StopTextInput();
  return window;
}

// Goes in reverse order of creation: context, window, then video. Each handle is tested because
// Open may have failed halfway.
Window::~Window() {
  if (handles_) {
    if (handles_->context) SDL_GL_DeleteContext(handles_->context);
    if (handles_->window) SDL_DestroyWindow(handles_->window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Present() { SDL_GL_SwapWindow(handles_->window); }

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(handles_->window, &width, &height); }

// Compares widths only: 540 points drawn as 1080 pixels give 2. A zero width gives 1 instead of
// dividing by zero.
float Window::pixelScale() const {
  int points = 0, pixels = 0, unused = 0;
  SDL_GetWindowSize(handles_->window, &points, &unused);
  SDL_GL_GetDrawableSize(handles_->window, &pixels, &unused);
  return points > 0 ? float(pixels) / float(points) : 1.0f;
}

// Returns 0 when the display or its density is unknown, so callers must handle 0 before dividing
// by it.
float Window::dpi() const {
  float diagonal = 0;
  const int display = SDL_GetWindowDisplayIndex(handles_->window);
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0) return 0;
  return diagonal;
}

void Window::SetTextInput(bool active) {
  if (active == textInput_) return;
  textInput_ = active;
  if (active) SDL_StartTextInput();
  else SDL_StopTextInput();
}

// Tries the cheapest way first: the context is already current, then it can be made current, then
// a new one is created. `made` set to true tells the caller that GL objects from the old context
// must be built again; it can be true even when the final call fails.
bool Window::RestoreContext(bool& made) {
  made = false;
  // The second test keeps a null current context from matching a null handle and passing as
  // success.
  if (SDL_GL_GetCurrentContext() == handles_->context && handles_->context) return true;
  if (handles_->context && SDL_GL_MakeCurrent(handles_->window, handles_->context) == 0) return true;
  handles_->context = SDL_GL_CreateContext(handles_->window);
  if (!handles_->context) return false;
  made = true;
  return SDL_GL_MakeCurrent(handles_->window, handles_->context) == 0;
}

// Window points (top-left origin) or normalised touch coordinates become drawable pixels with
// the origin at the bottom-left.
void Window::Pointer(Input& input, int id, int phase, float x, float y, bool normalized) {
  // On a 1080 by 1920 drawable, a touch at (0.25, 0.25) becomes (270, 1440). A mouse at y = 100
  // points with scale 2 becomes 1920 - 200 = 1720.
  int width = 0, height = 0;
  DrawableSize(width, height);
  Vector2 pixel;
  if (normalized) {
    pixel = {x * width, (1.0f - y) * height};
  } else {
    const float scale = pixelScale();
    pixel = {x * scale, height - y * scale};
  }
  // The phase is an int so that a negative value can mean movement with no button held, which has
  // no PointerPhase.
  if (phase < 0) input.MovePointer(pixel);
  else input.PushPointer(id, PointerPhase(phase), pixel);
}

// Flags are only ever set during a poll, so `pause` and `resume` can both be true, and their order
// is not kept.
WindowEvents Window::Poll(Input& input) {
  WindowEvents out;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: out.quit = true; break;
      case SDL_APP_WILLENTERBACKGROUND: out.pause = out.background = true; break;
      case SDL_APP_DIDENTERFOREGROUND: out.resume = out.foreground = true; break;
      case SDL_RENDER_DEVICE_RESET: out.contextLost = true; break;
      case SDL_WINDOWEVENT:
#ifndef __EMSCRIPTEN__
        // A page's focus says nothing about its life: the browser loop pauses on visibility.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.pause = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.resume = true;
#endif
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.resized = true;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Mouse events that SDL makes from touches are skipped, or one touch would arrive as both
        // mouse and finger.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Pointer(input, 0, int(PointerPhase::Down), float(e.button.x), float(e.button.y), false);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Pointer(input, 0, int(PointerPhase::Up), float(e.button.x), float(e.button.y), false);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // `state` is a mask of the held buttons: with the left one down this is a drag, otherwise
        // -1 marks a plain move.
        Pointer(input, 0, (e.motion.state & SDL_BUTTON_LMASK) ? int(PointerPhase::Drag) : -1, float(e.motion.x),
                float(e.motion.y), false);
        break;
      case SDL_FINGERDOWN: {
        // Looking up a new finger inserts 0, which the next line replaces with a fresh id.
        int& id = handles_->fingers[e.tfinger.fingerId];
        if (id == 0) id = handles_->nextFinger++;
        Pointer(input, id, int(PointerPhase::Down), e.tfinger.x, e.tfinger.y, true);
        break;
      }
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        auto it = handles_->fingers.find(e.tfinger.fingerId);
        // A finger whose press was not recorded is ignored, so no drag or release comes without
        // its press.
        if (it == handles_->fingers.end()) break;
        const bool up = e.type == SDL_FINGERUP;
        Pointer(input, it->second, int(up ? PointerPhase::Up : PointerPhase::Drag), e.tfinger.x, e.tfinger.y, true);
        // Erased only after Pointer has used the id held by `it`.
        if (up) handles_->fingers.erase(it);
        if (handles_->fingers.empty()) handles_->nextFinger = 1;
        break;
      }
      case SDL_TEXTINPUT: input.PushText({e.text.text, TextKey::None}); break;
      case SDL_KEYDOWN: {
        TextKey key = TextKey::None;
        switch (e.key.keysym.sym) {
          case SDLK_BACKSPACE: key = TextKey::Backspace; break;
          case SDLK_DELETE: key = TextKey::Delete; break;
          case SDLK_RETURN: case SDLK_KP_ENTER: key = TextKey::Enter; break;
          case SDLK_LEFT: key = TextKey::Left; break;
          case SDLK_RIGHT: key = TextKey::Right; break;
          case SDLK_HOME: key = TextKey::Home; break;
          case SDLK_END: key = TextKey::End; break;
          // The Android back button acts as Escape.
          case SDLK_ESCAPE: case SDLK_AC_BACK: key = TextKey::Escape; break;
          default: break;
        }
        if (key != TextKey::None) input.PushText({"", key});
        break;
      }
      default: break;
    }
  }
  return out;
}

}  // namespace engine
