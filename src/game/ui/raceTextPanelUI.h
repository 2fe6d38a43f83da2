#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

// The title card of a race: the level's name and description slide in from
// the right over a darkening band, hold, and leave to the left as it clears.
class raceTextPanelUI : public eng::Component {
 public:
  // The full-width band behind the texts.
  eng::Image* bkgImage = nullptr;
  // Holds both texts; slides across the screen.
  eng::GameObject* parentText = nullptr;
  eng::Text* raceText = nullptr;
  eng::Text* descriptionText = nullptr;

  // Where the card waits off screen on the right before it comes in, and where it leaves to on the left.
  static constexpr float kOffRight = 1500.f;
  static constexpr float kOffLeft = -1500.f;
  // How dark the band gets while the card is read.
  static constexpr float kBandAlpha = 0.7f;

  virtual void Init();
  virtual void ActivatePanelText(float _time, const std::string& _raceText, const std::string& _descriptionText);
  virtual void DeactivatePanelText();

 private:
  bool Ready(const char* _what);
  void PlayBand(float _time);
  void PlayCard(float _time);
  eng::TweenHandle band_;
  eng::TweenHandle card_;
};
