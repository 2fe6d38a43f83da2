/*
 * Builds the nodes that screens are put together from, each under a parent the caller passes in.
 * Bare layout nodes come from uiGroup and uiFill, while decor and label wrap the engine's picture
 * and text makers and return the component, so a caller can adjust it further. Cards and icons
 * stack such pieces under one object, created from back to front, and return that object so the
 * whole can be moved or hidden at once. Icon pieces are sized and placed as fractions of the
 * icon's size, so an icon keeps its proportions at any scale.
 */
#include "content/UiWidgets.h"

#include <algorithm>

#include "content/Shapes.h"
#include "engine/ui/RectTransform.h"

namespace content {

using namespace eng;

Canvas& portraitCanvas(GameObject& obj) {
  auto& c = obj.addComponent<Canvas>();
  // Zero takes the scale from the width alone. A 1440x3200 screen scales by 1440 / 1080 = 1.33 and
  // so offers 1080x2400 units: the layout keeps its width and gains height.
  c.matchWidthOrHeight = 0.f;
  return c;
}

GameObject& uiGroup(Engine& e, GameObject& parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pos) {
  GameObject& o = e.createObject(name, &parent);
  o.addComponent<RectTransform>(size, anchor);
  // The position counts from the anchor point, so a node anchored to its parent's top edge needs a
  // negative y to lie inside it.
  o.transform().setLocalPosition({pos.x, pos.y, 0.f});
  return o;
}

GameObject& uiFill(Engine& e, GameObject& parent, const std::string& name) {
  GameObject& o = e.createObject(name, &parent);
  o.addComponent<RectTransform>().stretch();
  return o;
}

Image& decor(Engine& e, GameObject& parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pos,
             const Color& color, const std::string& sprite) {
  // uiImage returns the object rather than the picture. The dereference below relies on an Image
  // sitting on that same object.
  auto* img = uiImage(e, parent, name, size, anchor, pos, color, sprite).getComponent<Image>();
  img->raycastTarget = false;
  return *img;
}

Image& screenLayer(Engine& e, GameObject& parent, const std::string& name, const Color& color) {
  GameObject& o = uiFill(e, parent, name);
  auto& img = o.addComponent<Image>(color);
  img.raycastTarget = false;
  return img;
}

Text& label(Engine& e, GameObject& parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pos,
            const std::string& text, float fontSize, const Color& color, TextAlign align) {
  return *uiText(e, parent, name, size, anchor, pos, text, fontSize, color, align).getComponent<Text>();
}

Text& shadowedLabel(Engine& e, GameObject& parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pos,
                    const std::string& text, float fontSize, const Color& color) {
  // The drop follows the font size: lettering of 124 puts the copy 8.68 units lower. The copy is
  // created first so that the real label lies over it.
  Text& shadow = label(e, parent, name + "Shadow", size, anchor, pos + Vec2(0.f, -fontSize * 0.07f), text, fontSize,
                       Color(uiColor::ink.r, uiColor::ink.g, uiColor::ink.b, 0.55f));
  shadow.outlineColor = Color(uiColor::ink.r, uiColor::ink.g, uiColor::ink.b, 0.5f);
  return label(e, parent, name, size, anchor, pos, text, fontSize, color);
}

GameObject& card(Engine& e, GameObject& parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pos,
                 const Color& color, float radius) {
  GameObject& c = uiGroup(e, parent, name, size, anchor, pos);
  // A rounded shape's corner radius is 0.28 of its shorter side.
  float cap = std::min(radius / 0.28f, size.y * 0.5f);
  // The body stops half a cap short of each end, and the caps fill the rest. With radius 48 a cap
  // is 48 / 0.28 = 171.4 high, so a card 470 high gets a body of 298.6. The caps' inner corners
  // fall on the body and vanish, leaving just the outer ones visible. A card 330 high hits the
  // limit of half its height: caps of 165 and corners of 46.2. The sum holds while the card is at
  // least as wide as a cap is high.
  decor(e, c, "body", {size.x, size.y - cap}, {0.5f, 0.5f}, Vec2(0.f), color);
  decor(e, c, "capTop", {size.x, cap}, {0.5f, 1.f}, {0.f, -cap * 0.5f}, color, "rounded");
  decor(e, c, "capBottom", {size.x, cap}, {0.5f, 0.f}, {0.f, cap * 0.5f}, color, "rounded");
  return c;
}

Button& chunkyButton(Engine& e, GameObject& parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pos,
                     const Color& color) {
  // Made with uiImage directly, because decor would switch off the raycast target and this picture
  // has to catch the tap.
  GameObject& o = uiImage(e, parent, name, size, anchor, pos, color, "button");
  auto& b = o.addComponent<Button>();
  b.targetImage = o.getComponent<Image>();
  return b;
}

GameObject& coinIcon(Engine& e, GameObject& parent, const std::string& name, float size, Vec2 pos) {
  // The gold disc itself is the returned object. The rim and the mark are its children and follow
  // it.
  GameObject& coin = decor(e, parent, name, Vec2(size), {0.5f, 0.5f}, pos, palette::gold, "circle").gameObject();
  decor(e, coin, "rim", Vec2(size * 0.86f), {0.5f, 0.5f}, Vec2(0.f), Color(0.86f, 0.6f, 0.08f, 1.f), "ring");
  Text& mark = label(e, coin, "mark", Vec2(size), {0.5f, 0.5f}, {0.f, size * 0.02f}, "$", size * 0.62f,
                     Color(0.6f, 0.38f, 0.02f, 1.f));
  mark.outline = false;
  return coin;
}

GameObject& plusIcon(Engine& e, GameObject& parent, float size, Vec2 pos, const Color& color) {
  GameObject& icon = uiGroup(e, parent, "plus", Vec2(size), {0.5f, 0.5f}, pos);
  // Both bars are full length and cross in the middle, so a translucent colour would show a darker
  // square there.
  decor(e, icon, "bar", {size, size * 0.3f}, {0.5f, 0.5f}, Vec2(0.f), color, "rounded");
  decor(e, icon, "post", {size * 0.3f, size}, {0.5f, 0.5f}, Vec2(0.f), color, "rounded");
  return icon;
}

GameObject& partBoxIcon(Engine& e, GameObject& parent, float size, Vec2 pos) {
  // A crate of parts with a plus: buying a new part for the desk.
  GameObject& icon = uiGroup(e, parent, "partBox", Vec2(size), {0.5f, 0.5f}, pos);
  decor(e, icon, "crate", Vec2(size * 0.78f), {0.5f, 0.5f}, {-size * 0.06f, -size * 0.06f},
        Color(0.62f, 0.36f, 0.12f, 1.f), "rounded");
  decor(e, icon, "lid", {size * 0.78f, size * 0.16f}, {0.5f, 0.5f}, {-size * 0.06f, size * 0.2f},
        Color(0.78f, 0.5f, 0.2f, 1.f), "rounded");
  // The badge centre is 0.3 of the size out and its radius 0.25, so it reaches 0.55 from the
  // middle, slightly past the icon's nominal square. Leave room for that beside the icon.
  GameObject& badge =
      decor(e, icon, "badge", Vec2(size * 0.5f), {0.5f, 0.5f}, {size * 0.3f, size * 0.3f}, palette::white, "circle")
          .gameObject();
  // Parented to the badge, so a zero position centres the plus on it. Its size is still a fraction
  // of the whole icon, not of the badge.
  plusIcon(e, badge, size * 0.32f, Vec2(0.f), uiColor::race);
  return icon;
}

GameObject& incomeIcon(Engine& e, GameObject& parent, float size, Vec2 pos) {
  // A small stack of coins growing: more money per tick.
  GameObject& icon = uiGroup(e, parent, "coins", Vec2(size), {0.5f, 0.5f}, pos);
  // The bars are 0.16 high but only 0.15 apart, so they overlap a little and leave no gaps.
  for (int i = 0; i < 3; ++i)
    decor(e, icon, "stack", {size * 0.5f, size * 0.16f}, {0.5f, 0.5f},
          {-size * 0.2f, -size * 0.34f + size * 0.15f * static_cast<float>(i)}, Color(0.9f, 0.64f, 0.1f, 1.f),
          "rounded");
  coinIcon(e, icon, "coin", size * 0.62f, {size * 0.14f, size * 0.12f});
  GameObject& badge =
      decor(e, icon, "badge", Vec2(size * 0.42f), {0.5f, 0.5f}, {size * 0.34f, size * 0.36f}, palette::white, "circle")
          .gameObject();
  plusIcon(e, badge, size * 0.26f, Vec2(0.f), uiColor::race);
  return icon;
}

GameObject& deskIcon(Engine& e, GameObject& parent, float size, Vec2 pos) {
  // The garage workbench: a thick top on two legs with a wrench on it.
  GameObject& icon = uiGroup(e, parent, "bench", Vec2(size), {0.5f, 0.5f}, pos);
  Color wood(0.72f, 0.46f, 0.22f, 1.f);
  decor(e, icon, "top", {size * 0.96f, size * 0.2f}, {0.5f, 0.5f}, {0.f, size * 0.02f}, wood, "rounded");
  // The factor darkens the wood but scales alpha as well. Adding 0.2 brings alpha back to 1 * 0.8
  // + 0.2 = 1.
  for (float side : {-1.f, 1.f})
    decor(e, icon, "leg", {size * 0.14f, size * 0.42f}, {0.5f, 0.5f}, {side * size * 0.34f, -size * 0.26f},
          wood * 0.8f + Color(0, 0, 0, 0.2f), "rounded");
  decor(e, icon, "wrench", {size * 0.5f, size * 0.1f}, {0.5f, 0.5f}, {-size * 0.05f, size * 0.2f}, palette::hub,
        "rounded");
  decor(e, icon, "wrenchHead", Vec2(size * 0.2f), {0.5f, 0.5f}, {size * 0.24f, size * 0.2f}, palette::hub, "ring");
  return icon;
}

GameObject& flagIcon(Engine& e, GameObject& parent, float size, Vec2 pos) {
  // The chequered flag: the race.
  GameObject& icon = uiGroup(e, parent, "flag", Vec2(size), {0.5f, 0.5f}, pos);
  decor(e, icon, "pole", {size * 0.09f, size}, {0.5f, 0.5f}, {-size * 0.38f, 0.f}, palette::white, "rounded");
  const int cols = 4, rows = 3;
  float cell = size * 0.17f;
  // Centre of the top left square. The cloth starts at -0.3 across and 0.42 up, and half a cell
  // leads from that corner to the centre. Rows then step downwards, hence the minus in the loop.
  Vec2 origin(-size * 0.3f + cell * 0.5f, size * 0.42f - cell * 0.5f);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      decor(e, icon, "square", Vec2(cell), {0.5f, 0.5f},
            origin + Vec2(cell * static_cast<float>(c), -cell * static_cast<float>(r)),
            (r + c) % 2 ? palette::white : uiColor::ink);
  return icon;
}

}  // namespace content
