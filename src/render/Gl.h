#pragma once
// OpenGL ES 3.0: the same API on phones and, through Mesa, on desktops.
#include <GLES3/gl3.h>

#include <string>
#include <vector>

namespace render {

// A linked program with its uniform locations looked up once.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  bool build(const char* vertex, const char* fragment, std::string* error);
  void use() const { glUseProgram(id_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

struct Vertex {
  float pos[3];
  float normal[3];
  float color[4];
};

// One mesh drawn once: what the lit and depth shaders read per instance.
struct Instance {
  float model[16];
  float normal[9];  // inverse transpose of the model's 3x3
  float color[4];
  float unlit, emission;
};
// Where the per-instance attributes start; the vertex takes 0 to 2.
inline constexpr GLuint kInstanceAttrib = 3;

// A UI corner: what the UI shader needs of its item rides on every vertex, so
// items of one shape share a draw whatever their size, fill or outline.
struct UiVertex {
  float pos[2];    // canvas units
  float uv[2];     // the item's 0..1 coordinate, or the glyph's place in the atlas
  float color[4];
  float size[2];   // the item in pixels, for its edges
  float shape[4];  // corner radius (px), fill amount, radial fill start, text outline width
  float outline[4];
};

// A vertex array with its own vertex and index buffers, freed with it.
struct VertexArray {
  VertexArray() = default;
  ~VertexArray();
  VertexArray(const VertexArray&) = delete;
  VertexArray& operator=(const VertexArray&) = delete;
  // Binds the array and its vertex buffer, making all three on first use;
  // true when just made, so the caller points its attributes and then binds
  // the index buffer into the array.
  bool bindOrCreate();
  GLuint vao = 0, vbo = 0, ibo = 0;
};

// Vertices and indices on the GPU, drawn as triangles.
class MeshBuffer {
 public:
  MeshBuffer() = default;
  MeshBuffer(const MeshBuffer&) = delete;
  MeshBuffer& operator=(const MeshBuffer&) = delete;
  // Stream: the data changes every frame (particles, trails, UI).
  void upload(const std::vector<Vertex>& v, const std::vector<uint32_t>& idx, bool stream = false);
  void draw() const;
  // `count` copies, each reading one Instance from `instances` (an array
  // buffer), the first at byte `offset`; of each, `indices` indices from
  // index `first` on (all of them by default).
  void drawInstanced(GLuint instances, size_t offset, size_t count, size_t first = 0,
                     size_t indices = static_cast<size_t>(-1)) const;
  size_t indexCount() const { return count_; }

 private:
  VertexArray gl_;
  size_t count_ = 0;
};

// The UI's vertices, streamed anew each frame, drawn in index ranges.
class UiBuffer {
 public:
  UiBuffer() = default;
  UiBuffer(const UiBuffer&) = delete;
  UiBuffer& operator=(const UiBuffer&) = delete;
  void upload(const std::vector<UiVertex>& v, const std::vector<uint32_t>& idx);
  void bind() const { glBindVertexArray(gl_.vao); }
  // `count` indices from index `first` on, with the buffer bound.
  void drawBound(size_t first, size_t count) const;

 private:
  VertexArray gl_;
  size_t count_ = 0;
};

}  // namespace render
