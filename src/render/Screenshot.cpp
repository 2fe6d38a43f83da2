#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/platform/Platform.h"
#include "render/Renderer.h"

namespace render {

bool Renderer::screenshot(const std::string& path, eng::Vec2 d, std::string* error) const {
  int w = static_cast<int>(d.x), h = static_cast<int>(d.y);
  std::vector<unsigned char> px(static_cast<size_t>(w * h * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows run bottom-up; PNG rows top-down. Keep it opaque.
  std::vector<unsigned char> flipped(px.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 4; ++x) {
      unsigned char v = px[static_cast<size_t>((h - 1 - y) * w * 4 + x)];
      flipped[static_cast<size_t>(y * w * 4 + x)] = (x % 4 == 3) ? 255 : v;
    }
  // Encoded in memory and written by us: the encoder's own file writing does
  // not check that the bytes reached the disk.
  std::string png;
  auto append = [](void* out, void* bytes, int n) {
    static_cast<std::string*>(out)->append(static_cast<char*>(bytes), static_cast<size_t>(n));
  };
  if (!stbi_write_png_to_func(append, &png, w, h, 4, flipped.data(), w * 4)) {
    if (error) *error = "cannot encode '" + path + "'";
    return false;
  }
  return eng::writeOutputFile(path, png, error);
}

}  // namespace render
