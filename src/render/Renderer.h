#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/DrawGroups.h"
#include "engine/fx/MeshChunks.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/math/Frustum.h"
#include "engine/math/Math.h"
#include "engine/math/ScreenFrame.h"
#include "render/Font.h"
#include "render/Gl.h"

namespace eng {
class Camera;
class Engine;
class ShadowReach;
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
  // Draws into the engine's screen frame, with black bars round it where the
  // drawable is another shape.
  void render(eng::Engine& engine, eng::Vec2 drawable);
  // The frame just drawn, as a PNG, top row first.
  bool screenshot(const std::string& path, eng::Vec2 drawable, std::string* error) const;
  // The least a frame can be: used to measure the renderer's own cost.
  void clear(eng::Vec2 drawable);

  struct Stats {
    int meshes = 0, particles = 0, uiItems = 0;
    long triangles[3] = {};  // handed to GL by each pass: shadow, opaque, see-through
    int draws = 0;           // of meshes, in all passes
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Mesh;
  void drawSky();
  // Clears the drawable: bars outside the frame black, the frame to the sky;
  // leaves the viewport on the frame.
  void clearFrame(eng::Vec2 drawable, const eng::ScreenFrame& frame);
  void useFrameViewport() const;
  eng::ScreenFrame frame_;
  void drawScene(eng::Engine& e, eng::Camera& cam, eng::Vec2 drawable);
  // Which faces a mesh shows: both (open or one-sided shapes), or only those
  // turned to the viewer, wound as built or as a mirroring transform flips them.
  enum class Facing { Both, Front, Mirrored };
  // A mesh to draw this frame, with its world matrix worked out once for
  // both the shadow and the main pass.
  struct DrawItem {
    eng::MeshRenderer* r;
    const MeshBuffer* buffer;
    eng::Mat4 m;
    eng::Sphere bounds;  // world space
    float depth;
    Facing facing;
    const std::vector<eng::MeshChunk>* chunks;  // a long mesh's pieces, each culled alone; null: drawn whole
  };
  static Facing facingOf(const eng::MeshRenderer& r, const eng::Mat4& m);
  static const void* batchKey(const DrawItem& it);
  void setFaceCulling(Facing f);
  enum class Pass { Shadow, Opaque, Transparent };
  // Meshes that share a buffer go in one instanced draw, in the order given;
  // of a mesh in pieces, only the pieces `sight` holds are drawn.
  void drawBatched(const std::vector<const DrawItem*>& items, Pass pass, const eng::Frustum& sight);
  void drawItem(const DrawItem& lead, size_t first, size_t count, Pass pass, const eng::Frustum& sight);
  // On a software GL, flushes once `triangles` more opaque ones have gone to it.
  void handOverEvery(long triangles);
  // Casters whose shadow cannot fall lower than `floorY` (the lowest surface
  // in sight) nor into the view are left out.
  void drawShadowMap(const std::vector<DrawItem>& opaque, const eng::Mat4& lightViewProj, int size,
                     const eng::ShadowReach& reach, float floorY);
  // The height of the lowest surface among the items `sight` holds.
  static float lowestSeen(const std::vector<DrawItem>& items, const eng::Frustum& sight);
  void drawEffects(eng::Engine& e, const eng::Mat4& viewProj, const eng::Vec3& camPos, const eng::Vec3& camRight,
                   const eng::Vec3& camUp);
  // The UI's vertices and draw groups, then their draws.
  void listUi(eng::Engine& e, eng::Vec2 drawable, eng::Camera* cam);
  // What one UI draw sets: items alike in it share a draw, whatever their
  // size, fill or outline, which their vertices carry.
  struct UiState {
    int shape = 0, fill = 0;
    bool blend = true;
    eng::Mat4 toClip{1.f};
    bool operator==(const UiState&) const = default;
  };
  // What an item's four corners carry besides their place and colour.
  struct UiLook {
    eng::Vec2 sizePx{0.f};
    float radiusPx = 0.f, amount = 0.f, fillOrigin = 0.f, outlineWidth = 0.f;
    eng::Vec4 outline{0.f};
  };
  // The UI goes into one vertex list, then into as few draws as keep the
  // picture: alike items that nothing between them overlaps draw together.
  void addUiItem(const eng::UiDrawItem& item, const eng::Mat4& toClip, float pxPerUnit);
  void addText(const eng::UiDrawItem& item, const eng::Mat4& toClip, float pxPerUnit);
  void addUiQuad(eng::Vec2 a, eng::Vec2 b, eng::Vec2 uvA, eng::Vec2 uvB, const eng::Color& c, const UiLook& look);
  void addUiQuads(const UiState& state, size_t quads);
  void drawUiGroups();
  void applyUiState(const UiState& state, const UiState* last);
  // The buffer to draw, the ball that holds it in the object's own space and,
  // for a long mesh, its pieces.
  struct MeshView {
    const MeshBuffer* buffer;
    eng::Sphere bounds;
    const std::vector<eng::MeshChunk>* chunks;
  };
  MeshView meshFor(const eng::MeshRenderer& r);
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
    std::vector<eng::MeshChunk> chunks;  // empty for a mesh small enough to draw whole
  };
  std::map<const eng::MeshData*, UploadedMesh> meshes_;
  std::map<const eng::MeshData*, std::weak_ptr<eng::MeshData>> meshOwners_;
  MeshBuffer skyQuad_, stream_;
  UiBuffer uiStream_;
  std::vector<UiVertex> uiVertices_;
  std::vector<uint32_t> uiIndices_, uiQuadIndices_;
  std::vector<eng::DrawGroup<UiState>> uiGroups_;
  GLint uiMatrixAt_[kUiShapes][kUiFills] = {};
  Font font_;
  GLuint shadowTex_ = 0, shadowFbo_ = 0;
  GLuint instanceBuffers_[3] = {};  // one a pass, so no pass overwrites data another still draws from
  int shadowSize_ = 0;
  GLint maxTextureSize_ = 2048;
  bool softwareGl_ = false;  // a CPU rasteriser, which gains by flushing early
  Facing facing_ = Facing::Both;  // what GL culls now
  long handedOver_ = 0;           // opaque triangles given to GL by the last flush
  Stats stats_;
  eng::Vec3 skyHorizon_{0.72f, 0.9f, 0.98f}, skyTop_{0.28f, 0.56f, 0.9f};
};

}  // namespace render
