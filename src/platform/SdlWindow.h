#pragma once
#include <memory>
#include <string>

#include "engine/math/Math.h"

namespace eng {
class Engine;
}

namespace plat {

// A resizable portrait window with an OpenGL ES 3.0 context. Events feed the
// engine's Input (mouse as the primary pointer, fingers as touches, keys)
// and focus changes.
class SdlWindow {
 public:
  // Null with `error` set when there is no display or no GL ES 3 context.
  static std::unique_ptr<SdlWindow> open(int width, int height, bool vsync, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Drains pending events; false once the player closed the window.
  bool pump(eng::Engine& engine);
  void swap();
  // Size in pixels (larger than the window size on high-DPI screens).
  eng::Vec2 drawableSize() const;

 private:
  SdlWindow() = default;
  eng::Vec2 toPixels(float x, float y) const;
  void* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace plat
