#include "game/ui/raceLinePanelUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void raceLinePrefabUI::SetColor(const eng::Color& _color) {
  if (myImage) myImage->setColor(_color);
}

void raceLinePrefabUI::SetNumber(int _number) {
  if (myText) myText->text = std::to_string(_number);
}

void raceLinePrefabUI::MarkHero(bool _hero) {
  if (heroMark) heroMark->setActive(_hero);
}

void raceLinePanelUI::Init(int _count) {
  // A second build replaces the first rather than stacking markers.
  DropMarkers();
  if (_count < 0) {
    engine().log().warning("raceLinePanelUI: " + std::to_string(_count) + " racers asked for; the line shows none");
    _count = 0;
  }
  if (!container || !raceLinePrefab.valid()) {
    engine().log().error("raceLinePanelUI: no marker container or template in the scene; the race line shows no racers");
    return;
  }
  myPrefabs.assign(static_cast<size_t>(_count), nullptr);
  myPrefabsTransform.assign(static_cast<size_t>(_count), nullptr);
  // Built last, the hero's marker is the container's last child and so draws over every rival's.
  for (int k = _count - 1; k >= 0; --k) {
    const auto i = static_cast<size_t>(k);
    myPrefabsTransform[i] = engine().instantiate(raceLinePrefab, container);
    if (!myPrefabsTransform[i]) continue;
    myPrefabsTransform[i]->transform().setLocalScale(eng::Vec3(1.f));
    myPrefabs[i] = myPrefabsTransform[i]->getComponentInChildren<raceLinePrefabUI>(true);
    if (myPrefabs[i]) myPrefabs[i]->MarkHero(k == 0);
  }
  // The line is usable only whole: a marker without its parts would leave a racer unplaced.
  if (std::find(myPrefabs.begin(), myPrefabs.end(), nullptr) != myPrefabs.end()) {
    engine().log().error("raceLinePanelUI: the marker template builds no raceLinePrefabUI; the line shows no racers");
    DropMarkers();
  }
}

void raceLinePanelUI::DropMarkers() {
  for (eng::GameObject* o : myPrefabsTransform)
    if (o) engine().destroy(*o);
  myPrefabs.clear();
  myPrefabsTransform.clear();
}

void raceLinePanelUI::ActivateLine(bool _active) {
  if (!_active) return;
  for (size_t i = 0; i < myPrefabs.size(); ++i) myPrefabs[i]->SetColor(i == 0 ? heroColor : rivalColor);
  UpdateRaceLine(std::vector<float>(myPrefabs.size(), 0.f));
}

void raceLinePanelUI::UpdateRaceLine(const std::vector<float>& _progs) {
  if (_progs.size() != myPrefabs.size()) {
    // Fed every frame: one line says what is wrong, the markers stay where they were.
    if (!warnedCount_)
      engine().log().warning("UNCORRECT RACE LINE COUNT: " + std::to_string(_progs.size()) + " progresses for " +
                             std::to_string(myPrefabs.size()) + " markers; the race line keeps its last places");
    warnedCount_ = true;
    return;
  }
  if (myPrefabs.empty()) return;
  std::vector<float> progs = _progs;
  for (float& p : progs) {
    if (std::isfinite(p)) continue;
    // A racer whose progress is not a number is shown at the start, behind everyone.
    if (!warnedNotFinite_)
      engine().log().warning("raceLinePanelUI: a progress that is not a finite number is shown as the start");
    warnedNotFinite_ = true;
    p = 0.f;
  }
  if (fillImage) fillImage->setFillAmount(progs[0]);
  PlaceMarkers(progs);
}

void raceLinePanelUI::PlaceMarkers(const std::vector<float>& _progs) {
  std::vector<float> sorted = _progs;
  std::sort(sorted.begin(), sorted.end());
  const int count = static_cast<int>(_progs.size());
  for (size_t i = 0; i < _progs.size(); ++i) {
    myPrefabsTransform[i]->transform().setLocalPosition(eng::lerp(leftLinePoint, rightLinePoint, _progs[i]));
    // Racers level with each other all show the worst of the places they share.
    const auto first = std::find(sorted.begin(), sorted.end(), _progs[i]);
    myPrefabs[i]->SetNumber(count - static_cast<int>(first - sorted.begin()));
  }
}
