#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

// Screen widgets in the game's look, on a 1080x1920 reference canvas. Sizes
// and positions are canvas units; anchors are fractions of the parent.
// Nothing decorative catches the pointer: only buttons do, so a picture or a
// label never swallows a tap meant for the game.

// A screen canvas on the 1080x1920 reference. Phones differ in height far
// more than in width, so the width always spans the reference and a taller
// screen only gets more room between the top and the bottom panels.
eng::Canvas& portraitCanvas(eng::GameObject& obj);

// A layout node without a picture: a panel's root or a container.
eng::GameObject& uiGroup(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::Vec2 size,
                         eng::Vec2 anchor, eng::Vec2 pos);
// A node that covers its whole parent.
eng::GameObject& uiFill(eng::Engine& e, eng::GameObject& parent, const std::string& name);
// A picture that lets the pointer through.
eng::Image& decor(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::Vec2 size, eng::Vec2 anchor,
                  eng::Vec2 pos, const eng::Color& color, const std::string& sprite = "");
// A whole-screen colour layer (dimmers, fades) that lets the pointer through.
eng::Image& screenLayer(eng::Engine& e, eng::GameObject& parent, const std::string& name, const eng::Color& color);
// A bold outlined label; empty text draws nothing until a panel fills it.
eng::Text& label(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::Vec2 size, eng::Vec2 anchor,
                 eng::Vec2 pos, const std::string& text, float fontSize, const eng::Color& color = eng::Color(1.f),
                 eng::TextAlign align = eng::TextAlign::Center);
// A label over a soft dark copy of itself a little lower: title lettering.
eng::Text& shadowedLabel(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::Vec2 size,
                         eng::Vec2 anchor, eng::Vec2 pos, const std::string& text, float fontSize,
                         const eng::Color& color);

// A large panel with corners of `radius` (the renderer rounds a shape by its
// shorter side, which would make a big card a blob); its object has no
// picture of its own, so children lay out over the whole card. The colour
// should be opaque: the pieces overlap.
eng::GameObject& card(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::Vec2 size,
                      eng::Vec2 anchor, eng::Vec2 pos, const eng::Color& color, float radius = 48.f);

// A chunky rounded button with a darker bottom lip; its object carries the
// Button, its picture is the button's target image.
eng::Button& chunkyButton(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::Vec2 size,
                          eng::Vec2 anchor, eng::Vec2 pos, const eng::Color& color);

// Icons built from shapes, centred in a square of `size` at `pos`.
eng::GameObject& coinIcon(eng::Engine& e, eng::GameObject& parent, const std::string& name, float size, eng::Vec2 pos);
eng::GameObject& plusIcon(eng::Engine& e, eng::GameObject& parent, float size, eng::Vec2 pos, const eng::Color& color);
eng::GameObject& partBoxIcon(eng::Engine& e, eng::GameObject& parent, float size, eng::Vec2 pos);
eng::GameObject& incomeIcon(eng::Engine& e, eng::GameObject& parent, float size, eng::Vec2 pos);
eng::GameObject& deskIcon(eng::Engine& e, eng::GameObject& parent, float size, eng::Vec2 pos);
eng::GameObject& flagIcon(eng::Engine& e, eng::GameObject& parent, float size, eng::Vec2 pos);

namespace uiColor {
inline const eng::Color ink{0.08f, 0.1f, 0.16f, 1.f};     // outlines and shadows
inline const eng::Color dim{0.03f, 0.05f, 0.12f, 0.72f};  // behind pages
inline const eng::Color card{0.14f, 0.19f, 0.36f, 1.f};
inline const eng::Color spawn{1.f, 0.74f, 0.16f, 1.f};
inline const eng::Color income{0.2f, 0.58f, 1.f, 1.f};
inline const eng::Color desk{0.62f, 0.44f, 0.96f, 1.f};
inline const eng::Color race{0.28f, 0.8f, 0.3f, 1.f};
}  // namespace uiColor

}  // namespace content
