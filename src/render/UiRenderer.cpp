// The UI pass of the renderer: canvases, images and text.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "render/Renderer.h"

namespace render {

using namespace eng;

namespace {
int shapeOf(const std::string& sprite) {
  if (sprite == "rounded") return 1;
  if (sprite == "circle") return 2;
  if (sprite == "ring") return 3;
  if (sprite == "button") return 5;
  if (sprite == "gradient") return 6;
  return 0;
}
int fillOf(FillMethod f) {
  switch (f) {
    case FillMethod::None: return 0;
    case FillMethod::Horizontal: return 1;
    case FillMethod::Vertical: return 2;
    case FillMethod::Radial360: return 3;
  }
  return 0;
}
}  // namespace

void Renderer::drawUi(Engine& e, Vec2 d, Camera* cam) {
  std::vector<UiDrawItem> items = e.ui().drawList();
  // World canvases first (labels over the scene), then the screen overlay.
  std::stable_partition(items.begin(), items.end(),
                        [](const UiDrawItem& i) { return i.canvas->mode == CanvasMode::WorldSpace; });
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  ui_.use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_.texture());
  glUniform1i(ui_.uniform("uAtlas"), 0);
  Mat4 viewProj(1.f);
  if (cam) viewProj = cam->projectionMatrix(d.x / std::max(d.y, 1.f)) * cam->viewMatrix();
  for (const UiDrawItem& it : items) {
    Mat4 toClip;
    float pxPerUnit = 1.f;
    if (it.canvas->mode == CanvasMode::ScreenSpace) {
      Vec2 s = it.canvas->size();
      toClip = glm::ortho(0.f, s.x, 0.f, s.y, -1.f, 1.f);
      pxPerUnit = it.canvas->scaleFactor();
    } else {
      if (!cam) continue;
      toClip = viewProj * it.canvas->gameObject().transform().localToWorldMatrix();
      // Rough size on screen, for shape edges and text smoothing.
      Vec3 a = cam->worldToScreenPoint(e.ui().canvasToWorld(*it.canvas, {0.f, 0.f}));
      Vec3 b = cam->worldToScreenPoint(e.ui().canvasToWorld(*it.canvas, {1.f, 0.f}));
      if (a.z <= 0.f) continue;  // behind the camera
      pxPerUnit = std::max(glm::length(Vec2(b) - Vec2(a)), 0.01f);
    }
    if (dynamic_cast<Text*>(it.graphic))
      drawText(it, toClip, pxPerUnit);
    else
      drawUiItem(it, toClip, pxPerUnit);
    ++stats_.uiItems;
  }
}

void Renderer::drawUiItem(const UiDrawItem& it, const Mat4& toClip, float pxPerUnit) {
  auto* img = dynamic_cast<Image*>(it.graphic);
  if (!img) return;
  Color c = img->drawColor();
  if (img->material) c *= img->material->color();
  if (c.a <= 0.001f) return;
  c.a = std::min(c.a, 1.f);
  Vec2 a = it.box.canvasMin(), b = it.box.canvasMax();
  std::vector<Vertex> v = {{{a.x, a.y, 0}, {0, 0, 0}, {c.r, c.g, c.b, c.a}},
                           {{b.x, a.y, 0}, {1, 0, 0}, {c.r, c.g, c.b, c.a}},
                           {{b.x, b.y, 0}, {1, 1, 0}, {c.r, c.g, c.b, c.a}},
                           {{a.x, b.y, 0}, {0, 1, 0}, {c.r, c.g, c.b, c.a}}};
  stream_.upload(v, {0, 1, 2, 0, 2, 3}, true);
  Vec2 sizePx = glm::abs(b - a) * pxPerUnit;
  glUniformMatrix4fv(ui_.uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(toClip));
  glUniform1i(ui_.uniform("uShape"), shapeOf(img->sprite));
  glUniform2f(ui_.uniform("uSize"), sizePx.x, sizePx.y);
  glUniform1f(ui_.uniform("uRadius"), std::min(sizePx.x, sizePx.y) * 0.28f);
  glUniform1i(ui_.uniform("uFill"), fillOf(img->fillMethod));
  glUniform1f(ui_.uniform("uAmount"), img->fillAmount());
  glUniform1f(ui_.uniform("uFillOrigin"), img->fillOrigin);
  stream_.draw();
}

void Renderer::drawText(const UiDrawItem& it, const Mat4& toClip, float pxPerUnit) {
  auto* t = dynamic_cast<Text*>(it.graphic);
  if (!t || t->text.empty()) return;
  Color c = t->drawColor();
  if (c.a <= 0.001f) return;
  float size = t->fontSize * it.box.scale.y;  // canvas units
  float k = size / font_.bakeSize();
  Vec2 a = it.box.canvasMin(), b = it.box.canvasMax();
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= t->text.size(); ++i)
    if (i == t->text.size() || t->text[i] == '\n') {
      lines.push_back(t->text.substr(start, i - start));
      start = i + 1;
    }
  float lineH = (font_.ascent() - font_.descent()) * k * 1.05f;
  float blockH = lineH * static_cast<float>(lines.size());
  float top = (a.y + b.y) * 0.5f + blockH * 0.5f;
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  for (size_t li = 0; li < lines.size(); ++li) {
    float w = font_.measure(lines[li], size);
    float x = t->align == TextAlign::Left ? a.x : t->align == TextAlign::Right ? b.x - w : (a.x + b.x - w) * 0.5f;
    float baseline = top - lineH * static_cast<float>(li) - font_.ascent() * k;
    for (uint32_t cp : Font::decode(lines[li])) {
      const Font::Glyph* g = font_.glyph(cp);
      if (!g) continue;
      if (g->w > 0.f) {
        float x0 = x + g->xoff * k, x1 = x0 + g->w * k;
        float y1 = baseline - g->yoff * k, y0 = y1 - g->h * k;
        auto base = static_cast<uint32_t>(v.size());
        v.push_back({{x0, y0, 0}, {g->u0, g->v1, 0}, {c.r, c.g, c.b, c.a}});
        v.push_back({{x1, y0, 0}, {g->u1, g->v1, 0}, {c.r, c.g, c.b, c.a}});
        v.push_back({{x1, y1, 0}, {g->u1, g->v0, 0}, {c.r, c.g, c.b, c.a}});
        v.push_back({{x0, y1, 0}, {g->u0, g->v0, 0}, {c.r, c.g, c.b, c.a}});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      }
      x += g->advance * k;
    }
  }
  if (idx.empty()) return;
  stream_.upload(v, idx, true);
  glUniformMatrix4fv(ui_.uniform("uMatrix"), 1, GL_FALSE, glm::value_ptr(toClip));
  glUniform1i(ui_.uniform("uShape"), 4);
  glUniform1i(ui_.uniform("uFill"), 0);
  Color o = t->outline ? t->outlineColor : Color(0.f);
  glUniform4fv(ui_.uniform("uOutline"), 1, glm::value_ptr(o));
  // Outline about 1/12 of the glyph height, in distance-field units.
  float px = size * pxPerUnit;
  float width = t->outline ? std::clamp(0.2f * (px / 40.f), 0.08f, 0.32f) : 0.f;
  glUniform1f(ui_.uniform("uOutlineWidth"), width);
  stream_.draw();
}

}  // namespace render
