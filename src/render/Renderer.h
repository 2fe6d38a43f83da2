#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/DrawRuns.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/math/Frustum.h"
#include "engine/math/Math.h"
#include "render/Font.h"
#include "render/Gl.h"

namespace eng {
class Camera;
class Engine;
struct UiDrawItem;
}  // namespace eng

namespace render {

// Draws the active scene: sky, lit primitives with a shadow map, particles
// and trails, then the UI canvases. It reads the scene and never changes it.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  // fontPath empty: the default font found on the system.
  bool init(const std::string& fontPath, std::string* error);
  void render(eng::Engine& engine, eng::Vec2 drawable);
  // The frame just drawn, as a PNG, top row first.
  bool screenshot(const std::string& path, eng::Vec2 drawable, std::string* error) const;
  // The least a frame can be: used to measure the renderer's own cost.
  void clear(eng::Vec2 drawable);

  struct Stats {
    int meshes = 0, particles = 0, uiItems = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Mesh;
  void drawSky();
  void drawScene(eng::Engine& e, eng::Camera& cam, eng::Vec2 drawable);
  // A mesh to draw this frame, with its world matrix worked out once for
  // both the shadow and the main pass.
  struct DrawItem {
    eng::MeshRenderer* r;
    const MeshBuffer* buffer;
    eng::Mat4 m;
    eng::Sphere bounds;  // world space
    float depth;
  };
  enum class Pass { Shadow, Opaque, Transparent };
  // Meshes that share a buffer go in one instanced draw, in the order given.
  void drawBatched(const std::vector<const DrawItem*>& items, Pass pass);
  void drawShadowMap(const std::vector<DrawItem>& opaque, const eng::Mat4& lightViewProj, int size);
  void drawEffects(eng::Engine& e, const eng::Mat4& viewProj, const eng::Vec3& camPos, const eng::Vec3& camRight,
                   const eng::Vec3& camUp);
  void drawUi(eng::Engine& e, eng::Vec2 drawable, eng::Camera* cam);
  // What one UI draw sets, with the fields its shader does not read left at
  // zero so that alike items compare equal.
  struct UiState {
    int shape = 0, fill = 0;
    bool blend = true;
    eng::Mat4 toClip{1.f};
    eng::Vec2 sizePx{0.f};
    float radiusPx = 0.f, amount = 0.f, fillOrigin = 0.f;
    eng::Vec4 outline{0.f};
    float outlineWidth = 0.f;
    bool operator==(const UiState&) const = default;
  };
  // The UI goes into one vertex list, then into as few draws as keep its order.
  void addUiItem(const eng::UiDrawItem& item, const eng::Mat4& toClip, float pxPerUnit);
  void addText(const eng::UiDrawItem& item, const eng::Mat4& toClip, float pxPerUnit);
  void addUiQuads(const UiState& state, size_t quads);
  void applyUiState(const UiState& state);
  // The buffer to draw and the ball that holds it, in the object's own space.
  std::pair<const MeshBuffer*, eng::Sphere> meshFor(const eng::MeshRenderer& r);
  // The coarse twin of a curved primitive's buffer, or the buffer itself.
  const MeshBuffer* coarser(const eng::MeshRenderer& r, const MeshBuffer* full) const;

  // A UI program for each shape and fill, numbered as in the UI shader.
  static constexpr int kUiShapes = 7, kUiFills = 4, kUiTextShape = 4;
  bool buildUiPrograms(std::string* error);
  const ShaderProgram& useUiProgram(int shape, int fill);

  ShaderProgram lit_, depth_, sky_, particle_;
  ShaderProgram ui_[kUiShapes][kUiFills];
  MeshBuffer primitives_[7], coarsePrimitives_[7];
  eng::Sphere primitiveBounds_[7];
  struct UploadedMesh {
    uint64_t version = 0;
    std::unique_ptr<MeshBuffer> buffer;
    eng::Sphere bounds;
  };
  std::map<const eng::MeshData*, UploadedMesh> meshes_;
  std::map<const eng::MeshData*, std::weak_ptr<eng::MeshData>> meshOwners_;
  MeshBuffer skyQuad_, stream_;
  std::vector<Vertex> uiVertices_;
  std::vector<uint32_t> uiIndices_;
  std::vector<eng::DrawRun<UiState>> uiRuns_;
  Font font_;
  GLuint shadowTex_ = 0, shadowFbo_ = 0;
  GLuint instanceBuffers_[3] = {};  // one a pass, so no pass overwrites data another still draws from
  int shadowSize_ = 0;
  Stats stats_;
  eng::Vec3 skyHorizon_{0.72f, 0.9f, 0.98f}, skyTop_{0.28f, 0.56f, 0.9f};
};

}  // namespace render
