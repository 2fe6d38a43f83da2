#include "render/Gl.h"

#include <cstddef>

namespace render {

namespace {
GLuint compile(GLenum type, const char* src, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

bool ShaderProgram::build(const char* vertex, const char* fragment, std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glBindAttribLocation(id_, 0, "aPos");
  glBindAttribLocation(id_, 1, "aNormal");
  glBindAttribLocation(id_, 2, "aColor");
  // Per-instance data, for the programs that draw many meshes at once.
  const char* instanceNames[] = {"iModel0", "iModel1", "iModel2", "iModel3", "iNormal0", "iNormal1", "iNormal2",
                                 "iColor", "iLook"};
  for (GLuint i = 0; i < 9; ++i) glBindAttribLocation(id_, kInstanceAttrib + i, instanceNames[i]);
  glLinkProgram(id_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(id_, sizeof buf, nullptr, buf);
    if (error) *error = std::string("link: ") + buf;
    return false;
  }
  return true;
}

MeshBuffer::~MeshBuffer() {
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void MeshBuffer::upload(const std::vector<Vertex>& v, const std::vector<uint32_t>& idx, bool stream) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  } else {
    glBindVertexArray(vao_);
  }
  GLenum usage = stream ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), usage);
  glBindVertexArray(0);
  count_ = idx.size();
}

void MeshBuffer::draw() const {
  if (!vao_ || count_ == 0) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count_), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

void MeshBuffer::drawRange(size_t first, size_t count) const {
  if (!vao_ || count == 0 || first + count > count_) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(first * sizeof(uint32_t)));
  glBindVertexArray(0);
}

void MeshBuffer::drawInstanced(GLuint instances, size_t offset, size_t count) const {
  if (!vao_ || count_ == 0 || count == 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  // The model matrix takes four vec4 slots and the normal matrix three vec3.
  struct Field {
    GLint size;
    size_t at;
  };
  const Field fields[] = {{4, offsetof(Instance, model)},          {4, offsetof(Instance, model) + 16},
                          {4, offsetof(Instance, model) + 32},     {4, offsetof(Instance, model) + 48},
                          {3, offsetof(Instance, normal)},         {3, offsetof(Instance, normal) + 12},
                          {3, offsetof(Instance, normal) + 24},    {4, offsetof(Instance, color)},
                          {2, offsetof(Instance, unlit)}};
  GLuint loc = kInstanceAttrib;
  for (const Field& f : fields) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, f.size, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offset + f.at));
    glVertexAttribDivisor(loc, 1);
    ++loc;
  }
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count_), GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
  glBindVertexArray(0);
}

}  // namespace render
