/*
 * Builds single scene objects ready for use: a coloured 3D primitive, a picture or a text, each
 * created as a child, given its components, placed, and returned by reference.
 */
#include "content/Shapes.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace content {

using namespace eng;

GameObject& part(Engine& e, GameObject* parent, const std::string& name, Primitive shape, const Color& color, Vec3 pos,
                 Vec3 scale, Vec3 euler) {
  GameObject& o = e.createObject(name, parent);
  o.transform().setLocalPosition(pos);
  o.transform().setLocalScale(scale);
  o.transform().setLocalEulerAngles(euler);
  // Each call makes a Material of its own, so recolouring one part's material leaves the other
  // parts alone.
  o.addComponent<MeshRenderer>(shape, std::make_shared<Material>(name, color));
  return o;
}

GameObject& uiImage(Engine& e, GameObject& parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pos,
                    const Color& color, const std::string& sprite) {
  GameObject& o = e.createObject(name, &parent);
  o.addComponent<RectTransform>(size, anchor);
  o.addComponent<Image>(color, sprite);
  // RectTransform is given just the size and anchor; the offset goes into the local position, at z
  // 0.
  o.transform().setLocalPosition({pos.x, pos.y, 0.f});
  return o;
}

GameObject& uiText(Engine& e, GameObject& parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pos,
                   const std::string& text, float fontSize, const Color& color, TextAlign align) {
  GameObject& o = e.createObject(name, &parent);
  o.addComponent<RectTransform>(size, anchor);
  auto& t = o.addComponent<Text>(text, fontSize, color);
  t.align = align;
  o.transform().setLocalPosition({pos.x, pos.y, 0.f});
  return o;
}

}  // namespace content
