// The UI pass of the renderer: canvases, images and text.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "render/Renderer.h"
#include "render/Shaders.h"

namespace render {

using namespace eng;

namespace {
// Joined to an item's box, it widens that box to the whole float range, so the item counts as
// overlapping everything.
const ScreenBox kEverywhere{Vec2(-std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::max())};

// The numbers are the SHAPE values kUiFragmentBody tests, so the two must change together. 4 is
// left out because text sets kUiTextShape itself, and an unknown sprite name becomes a plain
// rectangle.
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

// Builds one program for each shape and fill pair, 7 x 4 = 28, and stops at the first that fails,
// leaving the earlier ones built.
bool Renderer::buildUiPrograms(std::string* error) {
  for (int shape = 0; shape < kUiShapes; ++shape)
    for (int fill = 0; fill < kUiFills; ++fill) {
      // GLSL wants #version ahead of everything else, so the defines go between it and the body,
      // which carries no version line of its own.
      std::string fragment = "#version 300 es\n#define SHAPE " + std::to_string(shape) + "\n#define FILL " +
                             std::to_string(fill) + "\n" + shaders::kUiFragmentBody;
      ShaderProgram& p = ui_[shape][fill];
      if (!p.build(shaders::kUiVertex, fragment.c_str(), error)) {
        if (error) *error = "UI shape " + std::to_string(shape) + " fill " + std::to_string(fill) + ": " + *error;
        return false;
      }
      // glUniform1i writes to the program in use, so this must come before the sampler is set.
      p.use();
      glUniform1i(p.uniform("uAtlas"), 0);  // the font atlas stays on unit 0
      uiMatrixAt_[shape][fill] = p.uniform("uMatrix");
    }
  glUseProgram(0);
  return true;
}

const ShaderProgram& Renderer::useUiProgram(int shape, int fill) {
  const ShaderProgram& p = ui_[shape][fill];
  p.use();
  return p;
}

// Fills uiVertices_ and uiGroups_ afresh for drawUiGroups, which draws whatever the last call left
// there. World canvases are skipped when there is no camera.
void Renderer::listUi(Engine& e, Vec2 d, Camera* cam) {
  std::vector<UiDrawItem> items = e.ui().drawList();
  // World canvases first (labels over the scene), then the screen overlay.
  std::stable_partition(items.begin(), items.end(),
                        [](const UiDrawItem& i) { return i.canvas->mode == CanvasMode::WorldSpace; });
  uiVertices_.clear();
  uiGroups_.clear();
  Mat4 viewProj(1.f);
  if (cam) viewProj = cam->projectionMatrix(d.x / std::max(d.y, 1.f)) * cam->viewMatrix();
  for (const UiDrawItem& it : items) {
    Mat4 toClip;
    float pxPerUnit = 1.f;
    if (it.canvas->mode == CanvasMode::ScreenSpace) {
      Vec2 s = it.canvas->size();
      // Canvas units run up from the bottom left: on an 800 x 600 canvas (0, 0) lands at clip (-1,
      // -1) and (800, 600) at (1, 1).
      toClip = glm::ortho(0.f, s.x, 0.f, s.y, -1.f, 1.f);
      pxPerUnit = it.canvas->scaleFactor();
    } else {
      if (!cam) continue;
      toClip = viewProj * it.canvas->gameObject().transform().localToWorldMatrix();
      // Rough size on screen, for shape edges and text smoothing.
      Vec3 a = cam->worldToScreenPoint(e.ui().canvasToWorld(*it.canvas, {0.f, 0.f}));
      // One canvas unit along x, projected: screen points at x 100 and 102.5 give 2.5 pixels a
      // unit. It is measured at the canvas origin alone, so a tilted canvas gets one value
      // throughout.
      Vec3 b = cam->worldToScreenPoint(e.ui().canvasToWorld(*it.canvas, {1.f, 0.f}));
      if (a.z <= 0.f) continue;  // behind the camera
      pxPerUnit = std::max(glm::length(Vec2(b) - Vec2(a)), 0.01f);
    }
    if (dynamic_cast<Text*>(it.graphic))
      addText(it, toClip, pxPerUnit);
    else
      addUiItem(it, toClip, pxPerUnit);
    ++stats_.uiItems;
  }
}

void Renderer::drawUiGroups() {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (uiGroups_.empty()) return;
  uiIndices_.clear();
  // Laid end to end in group order, each group is one unbroken range: groups of 12 and 6 indices
  // draw from 0 and from 12.
  for (const DrawGroup<UiState>& g : uiGroups_) uiIndices_.insert(uiIndices_.end(), g.indices.begin(), g.indices.end());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, font_.texture());
  uiStream_.upload(uiVertices_, uiIndices_);
  uiStream_.bind();
  size_t first = 0;
  const UiState* last = nullptr;
  for (const DrawGroup<UiState>& g : uiGroups_) {
    applyUiState(g.state, last);
    last = &g.state;
    uiStream_.drawBound(first, g.indices.size());
    first += g.indices.size();
  }
  glBindVertexArray(0);
  // The last group may have turned blending off, so it is put back on for whatever draws next.
  glEnable(GL_BLEND);
}

void Renderer::addUiQuad(Vec2 a, Vec2 b, Vec2 uvA, Vec2 uvB, const Color& c, const UiLook& look) {
  // Counter-clockwise from the corner at `a`.
  const Vec2 corners[4][2] = {{a, uvA}, {{b.x, a.y}, {uvB.x, uvA.y}}, {b, uvB}, {{a.x, b.y}, {uvA.x, uvB.y}}};
  for (const auto& [p, uv] : corners)
    uiVertices_.push_back({{p.x, p.y},
                           {uv.x, uv.y},
                           {c.r, c.g, c.b, c.a},
                           {look.sizePx.x, look.sizePx.y},
                           {look.radiusPx, look.amount, look.fillOrigin, look.outlineWidth},
                           {look.outline.r, look.outline.g, look.outline.b, look.outline.a}});
}

// Call it right after adding an item's quads, since it finds them by counting back from the end of
// uiVertices_.
void Renderer::addUiQuads(const UiState& state, size_t quads) {
  // The last `quads` quads of uiVertices_, four corners each.
  auto base = static_cast<uint32_t>(uiVertices_.size() - quads * 4);
  uiQuadIndices_.clear();
  // Where they land on screen, in clip space, which every canvas shares. A
  // corner behind the eye has no place there: such an item is taken to
  // cover the whole view, so nothing passes it.
  ScreenBox box{Vec2(std::numeric_limits<float>::max()), Vec2(-std::numeric_limits<float>::max())};
  for (size_t q = 0; q < quads; ++q, base += 4) {
    // Two triangles share the diagonal from the first corner to the third: base 8 gives 8, 9, 10
    // and 8, 10, 11.
    uiQuadIndices_.insert(uiQuadIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    for (uint32_t v = base; v < base + 4; ++v) {
      Vec4 clip = state.toClip * Vec4(uiVertices_[v].pos[0], uiVertices_[v].pos[1], 0.f, 1.f);
      if (clip.w > 1e-6f) {
        Vec2 at = Vec2(clip) / clip.w;
        box = box.joined({at, at});
      } else {
        box = box.joined(kEverywhere);
      }
    }
  }
  addToGroups(uiGroups_, state, box, uiQuadIndices_);
}

void Renderer::applyUiState(const UiState& s, const UiState* last) {
  if (!last || last->shape != s.shape || last->fill != s.fill) useUiProgram(s.shape, s.fill);
  if (!last || last->blend != s.blend) {
    if (s.blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
  }
  // Each program keeps its own matrix and groups may differ in nothing else, so it is sent every
  // time, after the program is in use.
  glUniformMatrix4fv(uiMatrixAt_[s.shape][s.fill], 1, GL_FALSE, glm::value_ptr(s.toClip));
}

void Renderer::addUiItem(const UiDrawItem& it, const Mat4& toClip, float pxPerUnit) {
  auto* img = dynamic_cast<Image*>(it.graphic);
  if (!img) return;
  Color c = img->drawColor();
  if (img->material) c *= img->material->color();
  if (c.a <= 0.001f) return;
  // The material's tint can push alpha past 1, and the opaque test below and the blend expect at
  // most 1.
  c.a = std::min(c.a, 1.f);
  Vec2 a = it.box.canvasMin(), b = it.box.canvasMax();
  UiState s;
  s.shape = shapeOf(img->sprite);
  s.fill = fillOf(img->fillMethod);
  s.toClip = toClip;
  // Fields the item's shader does not read stay at zero.
  UiLook look;
  const bool square = s.shape == 0 || s.shape == 6;
  if (!square) {
    look.sizePx = glm::abs(b - a) * pxPerUnit;
    // A 200 x 50 pixel item gets a radius of 50 * 0.28 = 14 pixels. Only the rounded and button
    // shapes read it.
    look.radiusPx = std::min(look.sizePx.x, look.sizePx.y) * 0.28f;
  }
  if (s.fill != 0) look.amount = img->fillAmount();
  if (s.fill == 3) look.fillOrigin = img->fillOrigin;
  // A square, unfilled, fully opaque shape covers its pixels outright, so
  // reading them back to blend would change nothing.
  s.blend = !(square && s.fill == 0 && c.a >= 1.f);
  addUiQuad(a, b, {0.f, 0.f}, {1.f, 1.f}, c, look);
  addUiQuads(s, 1);
}

// Splits the text at newlines, centres the block of lines vertically in the box and aligns each
// line across it. Nothing wraps or clips here, so long text runs past the box.
void Renderer::addText(const UiDrawItem& it, const Mat4& toClip, float pxPerUnit) {
  auto* t = dynamic_cast<Text*>(it.graphic);
  if (!t || t->text.empty()) return;
  Color c = t->drawColor();
  if (c.a <= 0.001f) return;
  float size = t->fontSize * it.box.scale.y;  // canvas units
  // Turns baked glyph measures into canvas units: size 24 from a bake size of 48 gives 0.5.
  float k = size / font_.bakeSize();
  Vec2 a = it.box.canvasMin(), b = it.box.canvasMax();
  std::vector<std::string> lines;
  size_t start = 0;
  // Runs one step past the last character so the final line is pushed too. A trailing newline adds
  // an empty line, which still takes up height.
  for (size_t i = 0; i <= t->text.size(); ++i)
    if (i == t->text.size() || t->text[i] == '\n') {
      lines.push_back(t->text.substr(start, i - start));
      start = i + 1;
    }
  float lineH = (font_.ascent() - font_.descent()) * k * 1.05f;
  float blockH = lineH * static_cast<float>(lines.size());
  float top = (a.y + b.y) * 0.5f + blockH * 0.5f;
  UiLook look;
  if (t->outline) {
    look.outline = Vec4(t->outlineColor);
    // Outline about 1/12 of the glyph height, in distance-field units.
    float px = size * pxPerUnit;
    // 40 pixels gives 0.2; the limits take over below 16 and above 64. At most 0.32 keeps the
    // shader's outer edge, 0.5 less this width, above zero.
    look.outlineWidth = std::clamp(0.2f * (px / 40.f), 0.08f, 0.32f);
  }
  size_t quads = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    float w = font_.measure(lines[li], size);
    float x = t->align == TextAlign::Left ? a.x : t->align == TextAlign::Right ? b.x - w : (a.x + b.x - w) * 0.5f;
    float baseline = top - lineH * static_cast<float>(li) - font_.ascent() * k;
    for (uint32_t cp : Font::decode(lines[li])) {
      const Font::Glyph* g = font_.glyph(cp);
      if (!g) continue;
      // A glyph with no width, such as a space, adds no quad but still moves x on.
      if (g->w > 0.f) {
        float x0 = x + g->xoff * k, x1 = x0 + g->w * k;
        // With baseline 50, k 0.5, yoff -20 and h 24, the glyph spans y 48 to 60.
        float y1 = baseline - g->yoff * k, y0 = y1 - g->h * k;
        // v1 goes with the lower corner and v0 with the upper, because the atlas runs the opposite
        // way to canvas y.
        addUiQuad({x0, y0}, {x1, y1}, {g->u0, g->v1}, {g->u1, g->v0}, c, look);
        ++quads;
      }
      x += g->advance * k;
    }
  }
  if (quads == 0) return;
  UiState s;
  s.shape = kUiTextShape;
  s.toClip = toClip;
  // The whole text goes in as one item with one box, so its glyphs stay in a single group; fill 0
  // and blending on are UiState's defaults.
  addUiQuads(s, quads);
}

}  // namespace render
