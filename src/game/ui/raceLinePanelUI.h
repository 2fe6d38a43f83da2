#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/math/Math.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

// One racer's marker on the race line: a coloured badge and the racer's place.
class raceLinePrefabUI : public eng::Component {
 public:
  eng::Image* myImage = nullptr;
  eng::Text* myText = nullptr;
  // Shown only on the hero's marker, so the player finds their own at a glance; may be left out.
  eng::GameObject* heroMark = nullptr;

  void SetColor(const eng::Color& _color);
  void SetNumber(int _number);
  void MarkHero(bool _hero);
};

// The progress bar at the top of the race: one marker per racer between the
// start and the finish, each with its current place, and a fill for the hero.
class raceLinePanelUI : public eng::Component {
 public:
  // The bar; filled by the hero's progress.
  eng::Image* fillImage = nullptr;
  // Builds one marker carrying a raceLinePrefabUI.
  eng::Template raceLinePrefab;
  eng::GameObject* container = nullptr;
  // A marker's local position at progress 0 and at progress 1.
  eng::Vec3 leftLinePoint{0.f};
  eng::Vec3 rightLinePoint{0.f};
  // Index 0 is the hero, then the rivals in the race's order.
  std::vector<raceLinePrefabUI*> myPrefabs;
  std::vector<eng::GameObject*> myPrefabsTransform;

  eng::Color heroColor{0.f, 1.f, 0.f, 1.f};
  eng::Color rivalColor{1.f, 0.f, 0.f, 1.f};

  virtual void Init(int _count);
  virtual void ActivateLine(bool _active);
  virtual void UpdateRaceLine(const std::vector<float>& _progs);

 private:
  void DropMarkers();
  void PlaceMarkers(const std::vector<float>& _progs);
  bool warnedCount_ = false;
  bool warnedNotFinite_ = false;
};
