#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/ui/Text.h"

namespace content {

// A drawn primitive as a child object: the building block of every model.
eng::GameObject& part(eng::Engine& e, eng::GameObject* parent, const std::string& name, eng::Primitive shape,
                      const eng::Color& color, eng::Vec3 pos, eng::Vec3 scale, eng::Vec3 euler = eng::Vec3(0.f));

// UI building blocks on a canvas (sizes in canvas units).
eng::GameObject& uiImage(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::Vec2 size,
                         eng::Vec2 anchor, eng::Vec2 pos, const eng::Color& color, const std::string& sprite = "");
eng::GameObject& uiText(eng::Engine& e, eng::GameObject& parent, const std::string& name, eng::Vec2 size,
                        eng::Vec2 anchor, eng::Vec2 pos, const std::string& text, float fontSize,
                        const eng::Color& color = eng::Color(1.f), eng::TextAlign align = eng::TextAlign::Center);

// The palette, so meanings stay the same everywhere.
namespace palette {
inline const eng::Color gold{1.f, 0.78f, 0.18f, 1.f};
inline const eng::Color nitro{0.2f, 0.85f, 1.f, 1.f};
inline const eng::Color danger{0.93f, 0.22f, 0.2f, 1.f};
inline const eng::Color ok{0.3f, 0.82f, 0.32f, 1.f};
inline const eng::Color asphalt{0.36f, 0.37f, 0.4f, 1.f};
inline const eng::Color grass{0.45f, 0.76f, 0.33f, 1.f};
inline const eng::Color white{0.96f, 0.96f, 0.95f, 1.f};
inline const eng::Color tyre{0.13f, 0.13f, 0.15f, 1.f};
inline const eng::Color hub{0.78f, 0.8f, 0.84f, 1.f};
inline const eng::Color panel{0.1f, 0.14f, 0.26f, 0.72f};
}  // namespace palette

}  // namespace content
