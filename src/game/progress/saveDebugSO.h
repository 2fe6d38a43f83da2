#pragma once
#include <memory>

#include "game/progress/dataLoader.h"

// First-start values of the save file, and the developer operations on it.
class saveDebugSO {
 public:
  int32_t startNitroLevel = 0;
  int32_t startWheelLevel = 0;
  int32_t startEngineLevel = 0;
  int32_t startHelmetLevel = -1;
  int32_t startWeaponLevel = -1;
  int32_t startMoney = 20;
  saveData currentData;
  std::shared_ptr<dataLoader> myLoader;

  template <class V>
  void fields(V& v) {
    v("startNitroLevel", startNitroLevel);
    v("startWheelLevel", startWheelLevel);
    v("startEngineLevel", startEngineLevel);
    v("startHelmetLevel", startHelmetLevel);
    v("startWeaponLevel", startWeaponLevel);
    v("startMoney", startMoney);
  }

  // A loader with these first-start values (creates the file when missing).
  std::shared_ptr<dataLoader> makeLoader(eng::Platform& platform, eng::Log& log) const;
  saveData firstStart() const {
    return saveData(startWheelLevel, startNitroLevel, startEngineLevel, startHelmetLevel, startWeaponLevel, startMoney);
  }
  void SaveChanges(eng::Platform& platform, eng::Log& log);
  void ReloadSaves(eng::Platform& platform, eng::Log& log);
  // False when a file could not be deleted (a warning says which).
  bool DeleteSaves(eng::Platform& platform, eng::Log& log);
};
