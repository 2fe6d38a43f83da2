#pragma once
#include <map>
#include <string>
#include <vector>

#include "render/Gl.h"

namespace render {

// A signed-distance glyph atlas baked from a TrueType file, so text stays
// sharp at any size and gets its outline for free.
class Font {
 public:
  struct Glyph {
    float u0, v0, u1, v1;   // atlas rectangle
    float xoff, yoff;       // top-left of the bitmap from the pen, at bake size (y down)
    float w, h;             // bitmap size at bake size
    float advance;
  };
  ~Font();
  bool load(const std::string& path, std::string* error);
  const Glyph* glyph(uint32_t codepoint) const;
  float bakeSize() const { return bakeSize_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  // Width of one line at the given pixel size.
  float measure(const std::string& utf8, float size) const;
  GLuint texture() const { return tex_; }
  // SDF edge value and how many atlas pixels one unit of distance spans.
  static constexpr float kOnEdge = 128.f / 255.f;
  static constexpr int kPadding = 8;

  static std::vector<uint32_t> decode(const std::string& utf8);

 private:
  std::map<uint32_t, Glyph> glyphs_;
  float bakeSize_ = 64.f, ascent_ = 0.f, descent_ = 0.f;
  GLuint tex_ = 0;
};

// Where the game looks for its font when none is given.
std::string findDefaultFont();

}  // namespace render
