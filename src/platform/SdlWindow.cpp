/*
 * Opens a window with an OpenGL ES context and, once per pump, turns SDL's queued events into
 * engine input. Positions all end up as drawable pixels from the bottom-left: mouse points go
 * through toPixels, while finger positions arrive as fractions and are scaled in place. Both then
 * pass through a FramedInput, whereas keys and finger releases go straight to the engine's input.
 */
#include "platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/input/FramedInput.h"
#include "engine/input/Input.h"

namespace plat {

std::unique_ptr<SdlWindow> SdlWindow::open(int width, int height, bool vsync, std::string* error) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to drawing off screen, which would run a
  // game nobody can see; only do that when someone asked for it by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && !std::getenv("SDL_VIDEODRIVER")) {
    if (error) *error = "no display found (DISPLAY and WAYLAND_DISPLAY are not set)";
    // No SdlWindow exists yet, so the subsystem is released by hand here; on the failing returns
    // further down, the destructor of w does it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->window_ = SDL_CreateWindow("motomerge", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(w->window_));
  if (!w->context_) {
    if (error) *error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  return w;
}

SdlWindow::~SdlWindow() {
  // The reverse of the order in open: the context, its window, then the video subsystem. The null
  // checks matter because open also destroys a window that got only part of the way.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

eng::Vec2 SdlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

eng::Vec2 SdlWindow::toPixels(float x, float y) const {
  // SDL gives window points from the top-left; the game wants drawable pixels
  // from the bottom-left.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &ww, &wh);
  eng::Vec2 d = drawableSize();
  // The floor of 1 avoids a division by zero when SDL reports an empty window.
  float sx = d.x / static_cast<float>(std::max(ww, 1)), sy = d.y / static_cast<float>(std::max(wh, 1));
  // With a 400 x 800 window on an 800 x 1600 drawable both scales are 2, so the point (100, 50)
  // becomes (200, 1600 - 100) = (200, 1500).
  return {x * sx, d.y - y * sy};
}

namespace {
std::string keyName(SDL_Keycode k) {
  std::string n = SDL_GetKeyName(k);
  // The cast to unsigned char is needed because tolower is undefined for negative values. "Left
  // Shift" becomes "left_shift".
  for (char& c : n) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}
}  // namespace

bool SdlWindow::pump(eng::Engine& engine) {
  // Window points reach the game through its frame (bars round it take nothing).
  eng::Vec2 d = drawableSize();
  // The size is set before screenFrame is read, so the events below are not mapped with a frame
  // taken before a resize.
  engine.setScreenSize(d);
  eng::FramedInput in(engine.input(), engine.screenFrame());
  SDL_Event e;
  bool open = true;
  // A close request does not end the loop: the rest of the queue is still delivered, and the
  // caller learns of it from the return value.
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.setFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.setFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) in.pointerDown(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) in.pointerUp(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION: in.pointerMove(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))); break;
      case SDL_FINGERDOWN:
        // Fractions count from the top-left: y = 0.25 on a drawable 1600 high gives 0.75 * 1600 =
        // 1200 from the bottom.
        in.touchDown(static_cast<int>(e.tfinger.fingerId), {e.tfinger.x * d.x, (1.f - e.tfinger.y) * d.y});
        break;
      case SDL_FINGERMOTION:
        in.touchMove(static_cast<int>(e.tfinger.fingerId), {e.tfinger.x * d.x, (1.f - e.tfinger.y) * d.y});
        break;
      case SDL_FINGERUP: engine.input().touchUp(static_cast<int>(e.tfinger.fingerId)); break;
      case SDL_KEYDOWN:
        // SDL repeats the down event while a key is held; only the first one counts as a press.
        if (!e.key.repeat) engine.input().keyDown(keyName(e.key.keysym.sym));
        break;
      case SDL_KEYUP: engine.input().keyUp(keyName(e.key.keysym.sym)); break;
      default: break;
    }
  }
  return open;
}

void SdlWindow::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace plat
