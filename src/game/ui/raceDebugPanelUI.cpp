/*
 * Builds one debug row per racer from a template and feeds the rows with figures. Init puts the
 * hero at index 0 of debugEnemies and the rivals after it in levelEnemies order, and both update
 * methods rely on that layout. rowObjects_ keeps the instantiated objects so that DropRows can
 * destroy them on a rebuild or a failed build.
 */
#include "game/ui/raceDebugPanelUI.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/progress/levelSettingsSO.h"

void raceDebugPanelUI::Init(const levelSettingsSO& _curLevel) {
  // A second build replaces the first rather than stacking rows under it.
  DropRows();
  if (!container || !debugEnemyPrefab.valid()) {
    engine().log().error("raceDebugPanelUI: no row container or template in the scene; the debug panel shows no rows");
    return;
  }
  const size_t rivals = _curLevel.levelEnemies.size();
  // With 3 rivals this runs 4 times: k = 0 is the hero, k = 1 to 3 take levelEnemies[0] to [2].
  for (size_t k = 0; k <= rivals; ++k) {
    eng::GameObject* row = BuildRow(static_cast<int>(k));
    auto* ui = row ? row->getComponentInChildren<raceDebugEnemyPrefabUI>(true) : nullptr;
    if (!ui) {
      engine().log().error("raceDebugPanelUI: the row template builds no raceDebugEnemyPrefabUI; the debug panel "
                           "shows no rows");
      DropRows();
      return;
    }
    if (k == 0)
      ui->Init("HERO", true);
    else
      ui->Init(_curLevel.levelEnemies[k - 1].name, false);
    debugEnemies.push_back(ui);
  }
}

eng::GameObject* raceDebugPanelUI::BuildRow(int _index) {
  eng::GameObject* row = engine().instantiate(debugEnemyPrefab, container);
  if (!row) return nullptr;
  // Recorded before Init looks for the row's component, so a row without one is still destroyed by
  // DropRows.
  rowObjects_.push_back(row);
  const auto* rect = row->getComponent<eng::RectTransform>();
  const float height = rect ? rect->sizeDelta.y : 0.f;
  eng::Vec3 place = row->transform().localPosition();
  // With a height of 30, row 2 sits 60 below the template's own position; with no RectTransform
  // the rows share one place.
  place.y -= height * static_cast<float>(_index);
  row->transform().setLocalPosition(place);
  return row;
}

void raceDebugPanelUI::DropRows() {
  for (eng::GameObject* o : rowObjects_)
    if (o) engine().destroy(*o);
  rowObjects_.clear();
  debugEnemies.clear();
}

void raceDebugPanelUI::UpdateEnemyParams(const std::vector<DebugEnemyParamsContainer>& _containers) {
  // The hero's row is not counted; the empty test keeps the unsigned size() - 1 from wrapping to a
  // huge number.
  const size_t rows = debugEnemies.empty() ? 0 : debugEnemies.size() - 1;
  if (_containers.size() != rows && !warnedCount_) {
    // Fed every frame: one line says what is off, the rows that match still show their racers.
    warnedCount_ = true;
    engine().log().warning("raceDebugPanelUI: " + std::to_string(_containers.size()) + " rival records for " +
                           std::to_string(rows) + " rival rows; only the first " +
                           std::to_string(std::min(rows, _containers.size())) + " are shown");
  }
  for (size_t k = 0; k < std::min(rows, _containers.size()); ++k) debugEnemies[k + 1]->UpdateParams(_containers[k]);
}

void raceDebugPanelUI::UpdateHeroParams(const DebugEnemyParamsContainer& _container) {
  if (!debugEnemies.empty()) {
    debugEnemies[0]->UpdateParams(_container);
    return;
  }
  if (!warnedNoHero_)
    engine().log().warning("raceDebugPanelUI: a hero record came before the panel was built; it is not shown");
  warnedNoHero_ = true;
}
