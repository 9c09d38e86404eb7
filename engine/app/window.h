#pragma once
// The SDL2 window with its OpenGL ES 3.0 context, and the translation of SDL's events into
// pointer and text input and app lifecycle notices.

#include <memory>
#include <string>

namespace engine {

class Input;

struct WindowSettings {
  std::string title = "Disc Arena";
  int width = 540, height = 960;  // points
  bool vsync = true;
};

// What the events of one poll asked for.
struct WindowEvents {
  bool quit = false;
  bool pause = false;        // focus lost or going to the background
  bool resume = false;       // focus back or back in the foreground
  bool background = false;   // the app went to the background (stop drawing)
  bool foreground = false;
  bool contextLost = false;  // GL objects must be made again
  bool resized = false;
};

class Window {
 public:
  // Opens the window and makes its context current; null with `error` set on failure.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending event: pointer and text events go to `input`.
  WindowEvents Poll(Input& input);
  void Present();
  // Size of the drawable in pixels, and pixels per point.
  void DrawableSize(int& width, int& height) const;
  float pixelScale() const;
  float dpi() const;
  // Starts or stops SDL text input (the on-screen keyboard on phones).
  void SetTextInput(bool active);
  // Makes the context current again, making a new one if it was lost; false on failure.
  bool RestoreContext(bool& made);

 private:
  Window() = default;
  void Pointer(Input& input, int id, int phase, float x, float y, bool normalized);

  struct Handles;
  std::unique_ptr<Handles> handles_;
  bool textInput_ = false;
};

}  // namespace engine
