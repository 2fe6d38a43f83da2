#include "render/Renderer.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/fx/Camera.h"
#include "engine/fx/DrawBatches.h"
#include "engine/fx/Light.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ShadowReach.h"
#include "engine/fx/Trail.h"
#include "engine/fx/Primitives.h"
#include "render/Shaders.h"

namespace render {

using namespace eng;

Renderer::Renderer() = default;

Renderer::~Renderer() {
  for (GLuint b : instanceBuffers_)
    if (b) glDeleteBuffers(1, &b);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

namespace {
// Below this radius on screen a curved shape's facets are under a pixel deep
// even at half the segments.
constexpr float kCoarseBelowPx = 24.f;
// A road or a track's band runs far out of sight: pieces of this many
// triangles are culled one by one. A mesh of fewer than two pieces is drawn whole.
constexpr size_t kChunkTriangles = 16;
// How deep the light's box reaches, along the light.
constexpr float kLightDepth = 90.f;
// A software GL shades a frame's pixels only once its commands are handed
// over, so there a long pass is handed over in parts this many triangles
// long: threads shade one part while this one lists the next.
constexpr long kHandOverTriangles = 3000;

// Mesa's and Google's CPU rasterisers. A phone's tiled GPU would instead pay
// for a flush in the middle of a frame by storing and reloading its tiles.
bool isSoftwareRenderer(const char* name) {
  if (!name) return false;
  std::string n = name;
  for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader"})
    if (n.find(cpu) != std::string::npos) return true;
  return false;
}

// Boxes and planes are the same at any detail: they have no coarse twin.
bool hasCoarseTwin(Primitive p) { return p != Primitive::Box && p != Primitive::Plane && p != Primitive::Mesh; }

void toVertices(const MeshData& m, std::vector<Vertex>& v) {
  v.resize(m.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
    Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1.f);
    v[i] = {{m.positions[i].x, m.positions[i].y, m.positions[i].z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}};
  }
}
}  // namespace

bool Renderer::init(const std::string& fontPath, std::string* error) {
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  softwareGl_ = isSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  if (!lit_.build(shaders::kLitVertex, shaders::kLitFragment, error)) return false;
  if (!depth_.build(shaders::kDepthVertex, shaders::kDepthFragment, error)) return false;
  if (!sky_.build(shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
  if (!particle_.build(shaders::kParticleVertex, shaders::kParticleFragment, error)) return false;
  if (!buildUiPrograms(error)) return false;
  std::vector<Vertex> v;
  for (int p = 0; p <= static_cast<int>(Primitive::Cone); ++p) {
    MeshData m = buildPrimitive(static_cast<Primitive>(p));
    toVertices(m, v);
    primitives_[p].upload(v, m.indices);
    primitiveBounds_[p] = boundingSphere(m.positions);
    if (!hasCoarseTwin(static_cast<Primitive>(p))) continue;
    MeshData coarse = buildPrimitive(static_cast<Primitive>(p), Detail::Coarse);
    toVertices(coarse, v);
    coarsePrimitives_[p].upload(v, coarse.indices);
  }
  skyQuad_.upload({{{-1, -1, 0}, {0, 0, 0}, {1, 1, 1, 1}},
                   {{3, -1, 0}, {0, 0, 0}, {1, 1, 1, 1}},
                   {{-1, 3, 0}, {0, 0, 0}, {1, 1, 1, 1}}},
                  {0, 1, 2});
  std::string path = fontPath.empty() ? findDefaultFont() : fontPath;
  if (path.empty()) {
    if (error) *error = "no font found: install fonts-dejavu-core or pass --font FILE";
    return false;
  }
  return font_.load(path, error);
}

void Renderer::clear(Vec2 d) { clearFrame(d, eng::ScreenFrame{Vec2(0.f), d}); }

void Renderer::useFrameViewport() const {
  glViewport(static_cast<GLint>(frame_.origin.x), static_cast<GLint>(frame_.origin.y),
             static_cast<GLsizei>(frame_.size.x), static_cast<GLsizei>(frame_.size.y));
}

void Renderer::clearFrame(Vec2 d, const eng::ScreenFrame& frame) {
  frame_ = frame;
  const bool bars = frame.origin != Vec2(0.f) || frame.size != d;
  if (bars) {
    // Clears ignore the viewport: the bars first, then the frame alone under a scissor.
    glViewport(0, 0, static_cast<GLsizei>(d.x), static_cast<GLsizei>(d.y));
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(frame.origin.x), static_cast<GLint>(frame.origin.y),
              static_cast<GLsizei>(frame.size.x), static_cast<GLsizei>(frame.size.y));
  }
  useFrameViewport();
  glClearColor(skyHorizon_.r, skyHorizon_.g, skyHorizon_.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (bars) glDisable(GL_SCISSOR_TEST);
}

void Renderer::render(Engine& e, Vec2 d) {
  stats_ = {};
  handedOver_ = 0;
  Camera* cam = Camera::main(e);
  if (cam) {
    // The camera's background is the horizon and the fog, so each scene has
    // its own sky; the zenith is the same colour deepened towards blue.
    skyHorizon_ = Vec3(cam->background);
    skyTop_ = skyHorizon_ * Vec3(0.39f, 0.62f, 0.92f);
  }
  clearFrame(d, e.screenFrame());
  const Vec2 screen = frame_.size;
  if (cam) drawScene(e, *cam, screen);
  listUi(e, screen, cam);
  drawUiGroups();
}

void Renderer::drawSky() {
  // The sky lies on the far plane, so drawn after the opaque scene it shades
  // only the pixels nothing else covers.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  sky_.use();
  glUniform3fv(sky_.uniform("uHorizon"), 1, glm::value_ptr(skyHorizon_));
  glUniform3fv(sky_.uniform("uTop"), 1, glm::value_ptr(skyTop_));
  glUniform1f(sky_.uniform("uHorizonY"), 0.45f);
  skyQuad_.draw();
}

Renderer::MeshView Renderer::meshFor(const MeshRenderer& r) {
  if (r.primitive != Primitive::Mesh || !r.mesh) {
    auto p = static_cast<size_t>(r.primitive);
    return {&primitives_[p], primitiveBounds_[p], nullptr};
  }
  const MeshData* key = r.mesh.get();
  UploadedMesh& slot = meshes_[key];
  if (!slot.buffer || slot.version != r.mesh->version) {
    if (!slot.buffer) slot.buffer = std::make_unique<MeshBuffer>();
    std::vector<Vertex> v;
    toVertices(*r.mesh, v);
    slot.buffer->upload(v, r.mesh->indices);
    slot.version = r.mesh->version;
    slot.bounds = boundingSphere(r.mesh->positions);
    slot.chunks.clear();
    if (r.mesh->indices.size() > kChunkTriangles * 3 * 2) slot.chunks = chunkMesh(*r.mesh, kChunkTriangles);
    meshOwners_[key] = r.mesh;
  }
  return {slot.buffer.get(), slot.bounds, slot.chunks.empty() ? nullptr : &slot.chunks};
}

const MeshBuffer* Renderer::coarser(const MeshRenderer& r, const MeshBuffer* full) const {
  auto p = static_cast<size_t>(r.primitive);
  if (!hasCoarseTwin(r.primitive) || full != &primitives_[p]) return full;
  return &coarsePrimitives_[p];
}

Renderer::Facing Renderer::facingOf(const MeshRenderer& r, const Mat4& m) {
  if (!isClosedPrimitive(r.primitive)) return Facing::Both;
  // A mirroring transform turns the winding over along with the shape.
  return glm::determinant(glm::mat3(m)) < 0.f ? Facing::Mirrored : Facing::Front;
}

const void* Renderer::batchKey(const DrawItem& it) {
  // A mirrored copy culls the other winding, so it cannot share the draw of
  // its unmirrored twins; the byte after the buffer's address keys it apart.
  const auto* key = reinterpret_cast<const unsigned char*>(it.buffer);
  return it.facing == Facing::Mirrored ? key + 1 : key;
}

void Renderer::setFaceCulling(Facing f) {
  if (f == facing_) return;
  facing_ = f;
  if (f == Facing::Both) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The shapes wind clockwise on screen seen from outside, through the
  // left-handed view and projection.
  glFrontFace(f == Facing::Front ? GL_CW : GL_CCW);
}

namespace {
Instance instanceOf(const MeshRenderer& r, const Mat4& m) {
  Instance in{};
  const Material* mat = r.material.get();
  Color c = mat ? mat->color() : Color(1.f);
  glm::mat3 nm = glm::inverseTranspose(glm::mat3(m));
  std::copy_n(glm::value_ptr(m), 16, in.model);
  std::copy_n(glm::value_ptr(nm), 9, in.normal);
  std::copy_n(glm::value_ptr(c), 4, in.color);
  in.unlit = mat && mat->unlit ? 1.f : 0.f;
  in.emission = mat ? mat->emission : 0.f;
  return in;
}
}  // namespace

void Renderer::handOverEvery(long triangles) {
  if (!softwareGl_) return;
  long now = stats_.triangles[static_cast<int>(Pass::Opaque)];
  if (now - handedOver_ < triangles) return;
  glFlush();
  handedOver_ = now;
}

void Renderer::drawItem(const DrawItem& lead, size_t first, size_t count, Pass pass, const Frustum& sight) {
  GLuint vbo = instanceBuffers_[static_cast<int>(pass)];
  long& triangles = stats_.triangles[static_cast<int>(pass)];
  if (!lead.chunks) {
    triangles += static_cast<long>(lead.buffer->indexCount() / 3 * count);
    ++stats_.draws;
    lead.buffer->drawInstanced(vbo, first * sizeof(Instance), count);
    return;
  }
  auto seen = [&](const MeshChunk& c) { return sight.intersects(transformSphere(c.bounds, lead.m)); };
  for (auto [from, indices] : keptRanges(*lead.chunks, seen)) {
    triangles += static_cast<long>(indices / 3 * count);
    ++stats_.draws;
    lead.buffer->drawInstanced(vbo, first * sizeof(Instance), count, from, indices);
  }
}

void Renderer::drawBatched(const std::vector<const DrawItem*>& items, Pass pass, const Frustum& sight) {
  if (items.empty()) return;
  // Blended meshes keep their back-to-front order, one draw each; the rest
  // share a draw per mesh.
  std::vector<const void*> keys;
  keys.reserve(items.size());
  for (const DrawItem* it : items)
    keys.push_back(pass == Pass::Transparent || it->chunks ? static_cast<const void*>(it) : batchKey(*it));
  std::vector<DrawBatch> batches = batchByKey(keys);
  std::vector<Instance> data;
  data.reserve(items.size());
  for (const DrawBatch& b : batches)
    for (size_t i : b.items) data.push_back(instanceOf(*items[i]->r, items[i]->m));
  GLuint& vbo = instanceBuffers_[static_cast<int>(pass)];
  if (!vbo) glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Instance)), data.data(), GL_STREAM_DRAW);
  size_t first = 0;
  // See-through shapes show their far side through the near one.
  const bool cull = pass != Pass::Transparent;
  for (const DrawBatch& b : batches) {
    const DrawItem& lead = *items[b.items.front()];
    setFaceCulling(cull ? lead.facing : Facing::Both);
    drawItem(lead, first, b.items.size(), pass, sight);
    first += b.items.size();
    if (pass == Pass::Opaque) handOverEvery(kHandOverTriangles);
  }
  setFaceCulling(Facing::Both);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

float Renderer::lowestSeen(const std::vector<DrawItem>& items, const Frustum& sight) {
  float low = std::numeric_limits<float>::max();
  for (const DrawItem& it : items) {
    if (!sight.intersects(it.bounds)) continue;
    if (it.chunks) {
      for (const MeshChunk& c : *it.chunks) {
        Sphere w = transformSphere(c.bounds, it.m);
        if (sight.intersects(w)) low = std::min(low, w.centre.y - w.radius);
      }
    } else if (it.r->primitive == Primitive::Plane) {
      // A ground plane's ball reaches far below the ground itself.
      for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) low = std::min(low, (it.m * Vec4(x, 0.f, z, 1.f)).y);
    } else {
      low = std::min(low, it.bounds.centre.y - it.bounds.radius);
    }
  }
  return low;
}

void Renderer::drawShadowMap(const std::vector<DrawItem>& opaque, const Mat4& lightViewProj, int size,
                             const ShadowReach& reach, float floorY) {
  if (size != shadowSize_) {
    if (!shadowTex_) {
      glGenTextures(1, &shadowTex_);
      glGenFramebuffers(1, &shadowFbo_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    shadowSize_ = size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size, size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.f, 4.f);
  depth_.use();
  glUniformMatrix4fv(depth_.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  // Only what lies in the light's box can throw a shadow into the picture,
  // though it may be out of the camera's sight, and of that only what throws
  // it onto something the camera sees.
  Frustum lightBox(lightViewProj);
  // A shadow's edge is blurred over a texel or more, wider than the facets a
  // curved shape loses at half its segments, so casters always go coarse.
  std::vector<DrawItem> casters;
  for (const DrawItem& it : opaque)  // see-through meshes cast no shadow
    if (it.r->castShadows && lightBox.intersects(it.bounds) &&
        reach.reaches(it.bounds, std::min(reach.reachDown(it.bounds, floorY), kLightDepth))) {
      casters.push_back(it);
      casters.back().buffer = coarser(*it.r, it.buffer);
    }
  std::vector<const DrawItem*> order;
  order.reserve(casters.size());
  for (const DrawItem& it : casters) order.push_back(&it);
  drawBatched(order, Pass::Shadow, lightBox);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::drawScene(Engine& e, Camera& cam, Vec2 d) {
  float aspect = d.x / std::max(d.y, 1.f);
  Mat4 view = cam.viewMatrix();
  Mat4 proj = cam.projectionMatrix(aspect);
  Mat4 viewProj = proj * view;
  const Transform& ct = cam.gameObject().transform();
  Vec3 camPos = ct.position();

  Light* light = nullptr;
  for (Light* l : e.findComponents<Light>())
    if (l->isActiveAndEnabled()) {
      light = l;
      break;
    }
  Vec3 lightDir = light ? glm::normalize(light->direction()) : glm::normalize(Vec3(0.3f, -1.f, 0.5f));
  Vec3 lightColor = light ? Vec3(light->color) * light->intensity : Vec3(1.f);
  Vec3 ambient = light ? Vec3(light->ambient) : Vec3(0.5f);

  std::vector<DrawItem> opaque, transparent;
  for (MeshRenderer* r : e.findComponents<MeshRenderer>()) {
    if (!r->enabled()) continue;
    Mat4 m = r->gameObject().transform().localToWorldMatrix();
    auto [buffer, local, chunks] = meshFor(*r);
    Sphere bounds = transformSphere(local, m);
    if (projectedRadiusPx(bounds, camPos, cam.verticalFov(aspect), d.y) < kCoarseBelowPx) buffer = coarser(*r, buffer);
    float depth = glm::dot(Vec3(m[3]) - camPos, ct.forward());
    bool clear = r->material && r->material->color().a < 0.99f;
    (clear ? transparent : opaque).push_back({r, buffer, m, bounds, depth, facingOf(*r, m), chunks});
  }
  std::sort(transparent.begin(), transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  // The shadow map covers the stretch of world in front of the camera.
  Vec3 focus = camPos + ct.forward() * 14.f;
  focus.y = 0.f;
  Mat4 lightView = glm::lookAtLH(focus - lightDir * 40.f, focus,
                                 std::fabs(lightDir.y) > 0.99f ? axis::forward : axis::up);
  Mat4 lightProj = glm::orthoLH_NO(-22.f, 22.f, -22.f, 22.f, 1.f, kLightDepth);
  Mat4 lightViewProj = lightProj * lightView;
  Frustum sight(viewProj);
  bool shadows = light && light->shadows;
  int size = 0;
  if (shadows) {
    // Half the asked-for texels: the shader's filtered tap covers twice the
    // texel width a full-size map would need four taps for.
    size = std::min(static_cast<int>(light->shadowResolution) / 2, maxTextureSize_);
    float floorY = std::min(lowestSeen(opaque, sight), lowestSeen(transparent, sight));
    drawShadowMap(opaque, lightViewProj, size, ShadowReach(viewProj, lightDir), floorY);
    useFrameViewport();
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  lit_.use();
  glUniformMatrix4fv(lit_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(lit_.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glUniform3fv(lit_.uniform("uLightDir"), 1, glm::value_ptr(lightDir));
  glUniform3fv(lit_.uniform("uLightColor"), 1, glm::value_ptr(lightColor));
  glUniform3fv(lit_.uniform("uAmbient"), 1, glm::value_ptr(ambient));
  glUniform3fv(lit_.uniform("uFogColor"), 1, glm::value_ptr(skyHorizon_));
  glUniform2f(lit_.uniform("uFog"), cam.farClip * 0.25f, cam.farClip * 0.9f);
  glUniform3fv(lit_.uniform("uCamPos"), 1, glm::value_ptr(camPos));
  glUniform1f(lit_.uniform("uShadowOn"), shadows ? 1.f : 0.f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
  glUniform1i(lit_.uniform("uShadow"), 0);

  auto inSight = [&](const std::vector<DrawItem>& items) {
    std::vector<const DrawItem*> seen;
    for (const DrawItem& it : items)
      if (sight.intersects(it.bounds)) seen.push_back(&it);
    stats_.meshes += static_cast<int>(seen.size());
    return seen;
  };
  glDisable(GL_BLEND);
  drawBatched(inSight(opaque), Pass::Opaque, sight);
  drawSky();
  // A software GL shades nothing until the frame's commands are handed over;
  // handing the opaque scene over now lets its threads shade it while this
  // one still lists the see-through meshes, the effects and the UI.
  if (softwareGl_) glFlush();
  lit_.use();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawBatched(inSight(transparent), Pass::Transparent, sight);
  drawEffects(e, viewProj, camPos, ct.right(), ct.up());
  glDepthMask(GL_TRUE);

  // Forget meshes whose owners are gone.
  for (auto it = meshOwners_.begin(); it != meshOwners_.end();) {
    if (it->second.expired()) {
      meshes_.erase(it->first);
      it = meshOwners_.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::drawEffects(Engine& e, const Mat4& viewProj, const Vec3& camPos, const Vec3& right, const Vec3& up) {
  std::vector<Vertex> v;
  std::vector<uint32_t> idx;
  auto quadIdx = [&](uint32_t b) { idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3}); };
  for (ParticleSystem* ps : e.findComponents<ParticleSystem>()) {
    if (!ps->enabled()) continue;
    for (const Particle& p : ps->particles()) {
      float life = p.lifetime > 0.f ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
      float size = p.size * lerp(1.f, ps->endSizeFactor, life) * 0.5f;
      Color c = p.color;
      c.a = lerp(p.color.a, ps->endAlpha, life);
      auto b = static_cast<uint32_t>(v.size());
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      // A streak runs from where the particle was `stretch` seconds ago to
      // where it is, turned to face the camera about its own length.
      Vec3 across = right * size, along = up * size, mid = p.position;
      const Vec3 travel = p.velocity * ps->stretch;
      if (ps->stretch > 0.f && glm::length(travel) > 1e-4f) {
        Vec3 side = glm::cross(travel, camPos - p.position);
        if (glm::length(side) > 1e-6f) {
          across = glm::normalize(side) * size;
          along = travel * 0.5f;
          mid = p.position - along;
        }
      }
      for (auto& k : corners) {
        Vec3 pos = mid + across * k[0] + along * k[1];
        v.push_back({{pos.x, pos.y, pos.z}, {k[0], k[1], 1.f}, {c.r, c.g, c.b, c.a}});
      }
      quadIdx(b);
      ++stats_.particles;
    }
  }
  for (Trail* t : e.findComponents<Trail>()) {
    if (!t->enabled()) continue;
    const auto& pts = t->points();
    for (size_t i = 1; i < pts.size(); ++i) {
      if (pts[i].startsRibbon) continue;
      Vec3 a = pts[i - 1].position, b = pts[i].position;
      Vec3 seg = b - a;
      if (glm::length(seg) < 1e-5f) continue;
      Vec3 side = glm::cross(glm::normalize(seg), glm::normalize(camPos - a));
      if (glm::length(side) < 1e-5f) continue;
      side = glm::normalize(side);
      float fa = 1.f - pts[i - 1].age / t->time, fb = 1.f - pts[i].age / t->time;
      float wa = t->width * 0.5f * fa, wb = t->width * 0.5f * fb;
      Color c = t->color;
      auto base = static_cast<uint32_t>(v.size());
      v.push_back({{a.x - side.x * wa, a.y - side.y * wa, a.z - side.z * wa}, {0, -1, 0}, {c.r, c.g, c.b, c.a * fa}});
      v.push_back({{a.x + side.x * wa, a.y + side.y * wa, a.z + side.z * wa}, {0, 1, 0}, {c.r, c.g, c.b, c.a * fa}});
      v.push_back({{b.x + side.x * wb, b.y + side.y * wb, b.z + side.z * wb}, {0, 1, 0}, {c.r, c.g, c.b, c.a * fb}});
      v.push_back({{b.x - side.x * wb, b.y - side.y * wb, b.z - side.z * wb}, {0, -1, 0}, {c.r, c.g, c.b, c.a * fb}});
      quadIdx(base);
    }
  }
  if (idx.empty()) return;
  particle_.use();
  glUniformMatrix4fv(particle_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  stream_.upload(v, idx, true);
  stream_.draw();
}

}  // namespace render
