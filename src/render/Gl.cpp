/*
 * Wraps GL programs and vertex buffers so that the objects are freed with their C++ owners, which
 * needs a context current at that time. Uploading creates a vertex array on first use, records its
 * attribute layout once and afterwards only replaces the data. Attribute locations are fixed
 * numbers shared between program linking and buffer layout, so the two have to change together.
 * Mesh draws bind and unbind their own array, while UI draws rely on the caller having bound it
 * for a run of ranges.
 */
#include "render/Gl.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace render {

namespace {
// Returns 0 on failure, with the shader already deleted and the driver's log, cut to the buffer,
// in the error.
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
  // Locations only take effect at the next link, so all of them are set before it. Names a shader
  // doesn't use are ignored, which lets every program share this list.
  glBindAttribLocation(id_, 0, "aPos");
  glBindAttribLocation(id_, 1, "aNormal");
  glBindAttribLocation(id_, 2, "aColor");
  // Per-instance data, for the programs that draw many meshes at once.
  const char* instanceNames[] = {"iModel0", "iModel1", "iModel2", "iModel3", "iNormal0", "iNormal1", "iNormal2",
                                 "iColor", "iLook"};
  // The nine names take locations 3 to 11, in the same order as the fields listed in
  // drawInstanced.
  for (GLuint i = 0; i < 9; ++i) glBindAttribLocation(id_, kInstanceAttrib + i, instanceNames[i]);
  glLinkProgram(id_);
  // The program keeps attached shaders alive, so these are only marked and go away with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  // id_ keeps the unlinked program here; the destructor frees it.
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(id_, sizeof buf, nullptr, buf);
    if (error) *error = std::string("link: ") + buf;
    return false;
  }
  return true;
}

namespace {
// One attribute: how many floats it has and its byte offset within the record.
struct FloatField {
  GLint size;
  size_t at;
};
// Points attributes `first` on at the float fields of records `stride` bytes
// long, starting at byte `base` of the bound array buffer.
void pointAttributes(std::initializer_list<FloatField> fields, size_t stride, GLuint first, size_t base = 0,
                     GLuint divisor = 0) {
  GLuint loc = first;
  for (const FloatField& f : fields) {
    glEnableVertexAttribArray(loc);
    // Captures the array buffer bound at this moment, so the right one must be bound before the
    // call.
    glVertexAttribPointer(loc, f.size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(base + f.at));
    // 0 steps the attribute per vertex, 1 per instance.
    glVertexAttribDivisor(loc, divisor);
    ++loc;
  }
}
}  // namespace

VertexArray::~VertexArray() {
  if (ibo) glDeleteBuffers(1, &ibo);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (vao) glDeleteVertexArrays(1, &vao);
}

bool VertexArray::bindOrCreate() {
  const bool made = vao == 0;
  if (made) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
  }
  glBindVertexArray(vao);
  // The array buffer binding isn't part of the vertex array's state, so it is bound on every call,
  // ready for glBufferData.
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  return made;
}

void MeshBuffer::upload(const std::vector<Vertex>& v, const std::vector<uint32_t>& idx, bool stream) {
  if (gl_.bindOrCreate()) {
    pointAttributes({{3, offsetof(Vertex, pos)}, {3, offsetof(Vertex, normal)}, {4, offsetof(Vertex, color)}},
                    sizeof(Vertex), 0);
    // Unlike the array buffer, the index buffer's binding is stored in the vertex array, so draws
    // need only bind the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_.ibo);
  }
  GLenum usage = stream ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), usage);
  // Unbound so that a later index buffer binding elsewhere can't replace the one stored here.
  glBindVertexArray(0);
  count_ = idx.size();
}

void MeshBuffer::draw() const {
  if (!gl_.vao || count_ == 0) return;
  glBindVertexArray(gl_.vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count_), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

void MeshBuffer::drawInstanced(GLuint instances, size_t offset, size_t count, size_t first, size_t indices) const {
  if (!gl_.vao || count_ == 0 || count == 0 || first >= count_) return;
  // Cuts the range to what the mesh holds: with 300 indices and first at 240, the default "all"
  // becomes 60.
  indices = std::min(indices, count_ - first);
  glBindVertexArray(gl_.vao);
  // ES 3.0 has no base-instance draw, so the attributes are pointed anew each time with the
  // batch's offset built in. An Instance is 31 floats, 124 bytes, so a batch starting at instance
  // 5 reads from byte 620. The last attribute takes two floats, unlit and the emission that
  // follows it.
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  // The model matrix takes four vec4 slots and the normal matrix three vec3.
  pointAttributes({{4, offsetof(Instance, model)},
                   {4, offsetof(Instance, model) + 16},
                   {4, offsetof(Instance, model) + 32},
                   {4, offsetof(Instance, model) + 48},
                   {3, offsetof(Instance, normal)},
                   {3, offsetof(Instance, normal) + 12},
                   {3, offsetof(Instance, normal) + 24},
                   {4, offsetof(Instance, color)},
                   {2, offsetof(Instance, unlit)}},
                  sizeof(Instance), kInstanceAttrib, offset, 1);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(first * sizeof(uint32_t)), static_cast<GLsizei>(count));
  glBindVertexArray(0);
}

// Lays out locations 0 to 5 for the UI shader, which overlap the mesh and instance ones; each
// vertex array keeps its own layout, so they don't clash.
void UiBuffer::upload(const std::vector<UiVertex>& v, const std::vector<uint32_t>& idx) {
  if (gl_.bindOrCreate()) {
    pointAttributes({{2, offsetof(UiVertex, pos)},
                     {2, offsetof(UiVertex, uv)},
                     {4, offsetof(UiVertex, color)},
                     {2, offsetof(UiVertex, size)},
                     {4, offsetof(UiVertex, shape)},
                     {4, offsetof(UiVertex, outline)}},
                    sizeof(UiVertex), 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_.ibo);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(), GL_STREAM_DRAW);
  // Lands in gl_.ibo on later frames too, because binding the vertex array brought its index
  // buffer back.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STREAM_DRAW);
  glBindVertexArray(0);
  count_ = idx.size();
}

// A range running past the uploaded indices is skipped whole, not cut: of 600 indices, 6 from 594
// are drawn, 12 from there are not. GL takes the start in bytes, here 594 * 4 = 2376.
void UiBuffer::drawBound(size_t first, size_t count) const {
  if (!gl_.vao || count == 0 || first + count > count_) return;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(first * sizeof(uint32_t)));
}

}  // namespace render
