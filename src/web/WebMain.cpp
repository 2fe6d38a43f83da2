// The game in a browser: a WebGL 2 context on the page's canvas, the touch
// and mouse events into the engine's input through the game's frame, the
// mixer heard through the page's audio, the page's visibility as the app's
// focus, and the data folder in the browser's storage.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "content/Content.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/FramedInput.h"
#include "engine/input/Input.h"
#include "engine/input/ScenarioScript.h"
#include "engine/log/Log.h"
#include "engine/ui/ScreenPoint.h"
#include "game/progress/settingsLoader.h"
#include "render/Renderer.h"
#include "web/WebPlatform.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kAssets = "/assets";
constexpr const char* kFont = "/fonts/DejaVuSans-Bold.ttf";
constexpr int kMixFrames = 2048;

struct Game {
  eng::Log log;
  web::WebPlatform platform;
  content::Assets assets;
  std::unique_ptr<eng::Engine> engine;
  render::Renderer renderer;
  double lastMs = 0.0;
  float mix[kMixFrames] = {};
  // For the web benchmark: the time our frame took (update and draw) over the
  // frames so far, and a mode that only clears (?bare in the address).
  bool bare = false;
  double frameMsSum = 0.0;
  int frames = 0;
};
Game* g_game = nullptr;

// The canvas as the page lays it out: its CSS size and the device's pixel ratio.
struct CanvasLayout {
  double cssW = 0, cssH = 0, ratio = 1;
};
CanvasLayout canvasLayout() {
  CanvasLayout l;
  emscripten_get_element_css_size(kCanvas, &l.cssW, &l.cssH);
  l.ratio = emscripten_get_device_pixel_ratio();
  return l;
}

// The canvas in device pixels: its CSS size times the pixel ratio.
eng::Vec2 canvasPixels() {
  const CanvasLayout l = canvasLayout();
  const int w = std::max(1, static_cast<int>(std::lround(l.cssW * l.ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(l.cssH * l.ratio)));
  int curW = 0, curH = 0;
  emscripten_get_canvas_element_size(kCanvas, &curW, &curH);
  if (curW != w || curH != h) emscripten_set_canvas_element_size(kCanvas, w, h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// A point of the page (CSS px, from the canvas's top left) in window pixels from the bottom left.
eng::Vec2 toPixels(double x, double y) {
  const CanvasLayout l = canvasLayout();
  return {static_cast<float>(x * l.ratio), static_cast<float>((l.cssH - y) * l.ratio)};
}

// A point of the game's frame (pixels from its bottom left) on the page, in CSS px from the canvas's top left.
std::string pagePoint(eng::Vec2 p) {
  const eng::Vec2 window = p + g_game->engine->screenFrame().origin;
  const CanvasLayout l = canvasLayout();
  return std::to_string(window.x / l.ratio) + " " + std::to_string(l.cssH - window.y / l.ratio);
}

// Browsers start sound only from a touch or a click.
void resumeAudio() { EM_ASM({ Module.motomergeResumeAudio(); }); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  if (!g_game || !g_game->engine) return EM_FALSE;
  eng::Engine& engine = *g_game->engine;
  eng::FramedInput in(engine.input(), engine.screenFrame());
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const eng::Vec2 p = toPixels(t.targetX, t.targetY);
    const int id = static_cast<int>(t.identifier);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: in.touchDown(id, p); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: in.touchMove(id, p); break;
      case EMSCRIPTEN_EVENT_TOUCHEND: engine.input().touchUp(id); break;
      default: engine.input().touchCancel(id); break;
    }
  }
  // The first finger also drives the single pointer, as a mouse would.
  if (e->numTouches > 0) {
    const EmscriptenTouchPoint& t = e->touches[0];
    const eng::Vec2 p = toPixels(t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART && t.isChanged) in.pointerDown(p);
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) in.pointerMove(p);
    if ((type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) && t.isChanged) in.pointerUp(p);
  }
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) resumeAudio();
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (!g_game || !g_game->engine || e->button != 0) return EM_FALSE;
  eng::Engine& engine = *g_game->engine;
  eng::FramedInput in(engine.input(), engine.screenFrame());
  const eng::Vec2 p = toPixels(e->targetX, e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) in.pointerDown(p);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) in.pointerMove(p);
  if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
    in.pointerUp(p);
    resumeAudio();
  }
  return EM_TRUE;
}

// The browser's key names as the desktop names them ("space", "return", "left", "n").
std::string keyName(const char* key) {
  std::string k = key;
  if (k == " ") return "space";
  if (k == "Enter") return "return";
  if (k.rfind("Arrow", 0) == 0) k = k.substr(5);
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  if (!g_game || !g_game->engine || e->repeat) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_KEYDOWN)
    g_game->engine->input().keyDown(keyName(e->key));
  else
    g_game->engine->input().keyUp(keyName(e->key));
  return EM_FALSE;  // the page keeps its own keys
}

// A hidden page is the app in the background: paused and silent.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (g_game && g_game->engine) g_game->engine->setFocus(!e->hidden);
  return EM_TRUE;
}

void frame() {
  Game& g = *g_game;
  const double now = emscripten_get_now();
  const float dt = g.lastMs > 0.0 ? static_cast<float>((now - g.lastMs) / 1000.0) : 1.f / 60.f;
  g.lastMs = now;
  const eng::Vec2 size = canvasPixels();
  if (g.bare) {
    g.renderer.clear(size);
  } else {
    g.engine->setScreenSize(size);
    g.engine->frame(dt);
    g.renderer.render(*g.engine, size);
  }
  g.frameMsSum += emscripten_get_now() - now;
  ++g.frames;
}

void start() {
  Game& g = *g_game;
  try {
    g.assets = content::readAssets(kAssets, g.log);
  } catch (const SettingsError& e) {
    std::fprintf(stderr, "motomerge: bad settings: %s\n", e.what());
    return;
  }
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.antialias = EM_TRUE;
  attrs.preserveDrawingBuffer = EM_TRUE;  // the test reads the canvas back between frames
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
  if (gl <= 0 || emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) {
    std::fprintf(stderr, "motomerge: this browser gives no WebGL 2 context\n");
    return;
  }
  std::string err;
  if (!g.renderer.init(kFont, &err)) {
    std::fprintf(stderr, "motomerge: renderer: %s\n", err.c_str());
    return;
  }
  g.bare = EM_ASM_INT({ return location.search.indexOf("bare") >= 0 ? 1 : 0; }) != 0;
  g.engine = std::make_unique<eng::Engine>(g.platform, g.log, static_cast<uint64_t>(emscripten_get_now()));
  g.engine->setScreenSize(canvasPixels());
  content::registerAll(*g.engine, g.assets);
  g.engine->scenes().loadSceneNow(content::kFirstScene);
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
  // The page's audio pulls from our mixer, a block at a time.
  EM_ASM({ Module.motomergeStartAudio($0, $1); }, eng::Mixer::kSampleRate, kMixFrames);
  std::printf("motomerge: started\n");
  emscripten_set_main_loop(frame, 0, EM_FALSE);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE float* motomerge_mix(int frames) {
  Game& g = *g_game;
  frames = std::min(frames, kMixFrames);
  if (g.engine)
    g.engine->audio().mix(g.mix, frames);
  else
    std::fill(g.mix, g.mix + frames, 0.f);
  return g.mix;
}

// The benchmark's readings: our mean frame time so far (and it starts again), and the scene shown.
extern "C" EMSCRIPTEN_KEEPALIVE double motomerge_frame_ms() {
  if (!g_game || g_game->frames == 0) return 0.0;
  const double ms = g_game->frameMsSum / g_game->frames;
  g_game->frameMsSum = 0.0;
  g_game->frames = 0;
  return ms;
}

// Where a named object is on the page, "x y" in CSS pixels from the canvas's
// top left (empty when it is not shown): how a test finds what to touch.
extern "C" EMSCRIPTEN_KEEPALIVE const char* motomerge_locate(const char* name) {
  static std::string where;
  where.clear();
  eng::Vec2 p;
  if (g_game && g_game->engine && eng::screenPointOf(*g_game->engine, name, p, nullptr)) where = pagePoint(p);
  return where.c_str();
}

// A point a script gives (the game's pixels, origin bottom-left) on the page, "x y" in CSS px.
extern "C" EMSCRIPTEN_KEEPALIVE const char* motomerge_page_point(float x, float y) {
  static std::string where;
  where = g_game && g_game->engine ? pagePoint({x, y}) : "";
  return where.c_str();
}

// A scenario script read by the game's own reader, for the browser test to
// play as touches: one step a line, "LINE COMMAND ARGS" with every default
// spelled out, or a single line "error: script:LINE: why".
extern "C" EMSCRIPTEN_KEEPALIVE const char* motomerge_script(const char* text, const char* source) {
  static std::string out;
  std::vector<eng::ScriptStep> steps;
  std::string err;
  if (!eng::parseScenario(text, source, steps, &err)) {
    out = "error: " + err;
    return out.c_str();
  }
  out.clear();
  for (const eng::ScriptStep& s : steps) out += std::to_string(s.line) + " " + eng::scriptLine(s) + "\n";
  return out.c_str();
}

// What the desktop's dump command writes: the objects shown and the game's state, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* motomerge_dump() {
  static std::string out;
  out = g_game && g_game->engine ? app::dumpState(*g_game->engine).dump(1) : "{}";
  return out.c_str();
}

// The game's frames so far: how a script's "frames N" waits in the browser.
extern "C" EMSCRIPTEN_KEEPALIVE double motomerge_frame_count() {
  return g_game && g_game->engine ? static_cast<double>(g_game->engine->time().frameCount()) : 0.0;
}

// The fingers the engine's input holds now.
extern "C" EMSCRIPTEN_KEEPALIVE int motomerge_touches() {
  return g_game && g_game->engine ? g_game->engine->input().touchCount() : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* motomerge_scene() {
  static std::string name;
  name = g_game && g_game->engine ? g_game->engine->scenes().activeSceneName() : "";
  return name.c_str();
}

int main() {
  g_game = new Game();
  // The saved data comes back from the browser's storage first; then the game starts.
  web::mountDataFolder(start);
  return 0;
}
