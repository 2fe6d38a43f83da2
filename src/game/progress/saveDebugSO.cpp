/*
 * Creates loaders primed with the start values, and uses a fresh one for every developer save,
 * reload or delete.
 */
#include "game/progress/saveDebugSO.h"

std::shared_ptr<dataLoader> saveDebugSO::makeLoader(eng::Platform& platform, eng::Log& log) const {
  // The order is wheel, nitro, engine, helmet, weapon, money, which differs from the order of the
  // members.
  return std::make_shared<dataLoader>(platform, log, startWheelLevel, startNitroLevel, startEngineLevel,
                                      startHelmetLevel, startWeaponLevel, startMoney);
}

void saveDebugSO::SaveChanges(eng::Platform& platform, eng::Log& log) {
  myLoader = makeLoader(platform, log);
  myLoader->WriteToJson(currentData);
}

void saveDebugSO::ReloadSaves(eng::Platform& platform, eng::Log& log) {
  myLoader = makeLoader(platform, log);
  currentData = myLoader->GetMyData();
}

bool saveDebugSO::DeleteSaves(eng::Platform& platform, eng::Log& log) {
  myLoader = makeLoader(platform, log);
  bool deleted = myLoader->DeleteSaveFile();
  // The record in memory returns to the start values even when the deletion reports failure.
  currentData = firstStart();
  return deleted;
}
