/*
 * Bakes a fixed set of characters from a TrueType file into one distance-field texture, then
 * serves glyph lookups and line widths from it. Text passes through decode to become code points,
 * and glyph maps each to its baked entry or to '?'. Metrics are kept in pixels at bakeSize_, so
 * users scale them by size / bakeSize_. Both load and the deletion of the texture need a current
 * GL context.
 */
#include "render/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace render {

std::string findDefaultFont() {
  // The variable's path is returned without a look at the disk, so a wrong one shows up as an
  // error from load.
  if (const char* env = std::getenv("MOTOMERGE_FONT"); env && *env) return env;
  for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    if (std::filesystem::exists(p)) return p;
  return "";
}

Font::~Font() {
  if (tex_) glDeleteTextures(1, &tex_);
}

std::vector<uint32_t> Font::decode(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The default for a byte that starts no sequence, or whose sequence is cut off by the end of
    // the string: one replacement character for one byte, so the loop still advances.
    uint32_t cp = 0xFFFD;
    int len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      // Five bits from the lead byte, six from the next: C3 97 gives (3 << 6) | 0x17 = 0xD7, the ×
      // sign.
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      len = 4;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

bool Font::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read font '" + path + "'";
    return false;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), {});
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    if (error) *error = "'" + path + "' is not a TrueType font";
    return false;
  }
  float scale = stbtt_ScaleForPixelHeight(&info, bakeSize_);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  // The font's own units become bake-size pixels here. Descent is normally negative, as it lies
  // below the baseline.
  ascent_ = static_cast<float>(asc) * scale;
  descent_ = static_cast<float>(desc) * scale;

  std::vector<uint32_t> wanted;
  for (uint32_t c = 32; c < 127; ++c) wanted.push_back(c);
  for (uint32_t c : {0xD7u, 0xB7u, 0x2022u, 0x2026u, 0x2192u, 0x2605u, 0x2713u})
    wanted.push_back(c);  // × · • … → ★ ✓

  const int W = 1024, H = 1024;
  std::vector<unsigned char> atlas(static_cast<size_t>(W * H), 0);
  // Glyphs fill rows from left to right, and rowH holds the tallest in the row so the next one
  // starts clear of it. The one-pixel gaps keep linear filtering from picking up a neighbour.
  int x = 1, y = 1, rowH = 0;
  for (uint32_t cp : wanted) {
    int gi = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Index 0 means the font lacks the character; leaving it out lets glyph fall back to '?'. The
    // space stays for its advance.
    if (gi == 0 && cp != 32) continue;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, gi, &adv, &lsb);
    Glyph g{};
    g.advance = static_cast<float>(adv) * scale;
    int w = 0, h = 0, xo = 0, yo = 0;
    // The outline sits at 128 and the value falls by 128 / 8 = 16 per pixel, reaching 0 at the rim
    // of the padding. A shape without an outline, such as the space, gives null and keeps an empty
    // rectangle.
    unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, gi, kPadding, 128, 128.f / kPadding, &w, &h, &xo, &yo);
    if (sdf) {
      if (x + w + 1 > W) {
        x = 1;
        y += rowH + 1;
        rowH = 0;
      }
      if (y + h + 1 > H) {
        stbtt_FreeSDF(sdf, nullptr);
        break;  // atlas full: the rest fall back to '?'
      }
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) atlas[static_cast<size_t>((y + r) * W + x + c)] = sdf[r * w + c];
      g.u0 = static_cast<float>(x) / W;
      g.v0 = static_cast<float>(y) / H;
      g.u1 = static_cast<float>(x + w) / W;
      g.v1 = static_cast<float>(y + h) / H;
      g.xoff = static_cast<float>(xo);
      g.yoff = static_cast<float>(yo);
      g.w = static_cast<float>(w);
      g.h = static_cast<float>(h);
      x += w + 1;
      rowH = std::max(rowH, h);
      stbtt_FreeSDF(sdf, nullptr);
    }
    glyphs_[cp] = g;
  }
  glGenTextures(1, &tex_);
  glBindTexture(GL_TEXTURE_2D, tex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, W, H, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

const Font::Glyph* Font::glyph(uint32_t cp) const {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return &it->second;
  it = glyphs_.find('?');
  // Null only when '?' was not baked either, so callers must check. The pointer leads into glyphs_
  // and must not outlive the font.
  return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::measure(const std::string& utf8, float size) const {
  // At size 32 with a bake size of 64, k is 0.5, so an advance of 40 adds 20. A line break is not
  // baked and would count as a '?'.
  float k = size / bakeSize_, w = 0.f;
  for (uint32_t cp : decode(utf8))
    if (const Glyph* g = glyph(cp)) w += g->advance * k;
  return w;
}

}  // namespace render
