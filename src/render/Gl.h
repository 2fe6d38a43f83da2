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

// Vertices and indices on the GPU, drawn as triangles.
class MeshBuffer {
 public:
  MeshBuffer() = default;
  ~MeshBuffer();
  MeshBuffer(const MeshBuffer&) = delete;
  MeshBuffer& operator=(const MeshBuffer&) = delete;
  // Stream: the data changes every frame (particles, trails, UI).
  void upload(const std::vector<Vertex>& v, const std::vector<uint32_t>& idx, bool stream = false);
  void draw() const;
  // `count` indices from index `first` on.
  void drawRange(size_t first, size_t count) const;
  // `count` copies, each reading one Instance from `instances` (an array
  // buffer), the first at byte `offset`.
  void drawInstanced(GLuint instances, size_t offset, size_t count) const;
  size_t indexCount() const { return count_; }

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t count_ = 0;
};

}  // namespace render
