#include "game/progress/settingsLoader.h"

#include <fstream>
#include <sstream>

#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace {

std::string assetPath(const std::string& dir, const std::string& file) {
  return dir.empty() || dir.back() == '/' ? dir + file : dir + "/" + file;
}

template <class T>
std::shared_ptr<T> readAsset(const std::string& dir, const std::string& file, eng::Log& log) {
  std::string path = assetPath(dir, file);
  std::ifstream in(path);
  if (!in) throw SettingsError(path + ": cannot read the settings file");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string err;
  auto j = eng::parseJson(ss.str(), &err);
  if (!j) throw SettingsError(path + ": not valid JSON: " + err);
  auto asset = std::make_shared<T>();
  std::vector<eng::JsonIssue> issues;
  eng::fromJson(*j, *asset, issues);
  for (const auto& i : issues) {
    if (i.kind == eng::JsonIssue::Kind::Extra)
      log.warning(path + ": unknown field " + i.path + " (ignored)");
    else
      throw SettingsError(path + ": field " + (i.path.empty() ? "(top level)" : i.path) + ": " + i.detail);
  }
  return asset;
}

[[noreturn]] void invalid(const std::string& dir, const std::string& file, const std::string& field,
                          const std::string& why) {
  throw SettingsError(assetPath(dir, file) + ": field " + field + ": " + why);
}

template <class Table>
void requireEntries(const Table& t, const std::string& dir, const std::string& file, const char* field) {
  if (t.empty()) invalid(dir, file, field, "must not be empty");
}

bool validType(DetailType t) {
  auto v = static_cast<int32_t>(t);
  return v >= 0 && v < gameData::kDetailTypeCount;
}

void checkMerge(const mergeSettingsSO& m, const std::string& dir, const std::string& file) {
  requireEntries(m.detailList, dir, file, "detailList");
  requireEntries(m.mergeDeskLevelSettings, dir, file, "mergeDeskLevelSettings");
  for (size_t i = 0; i < m.detailList.size(); ++i)
    if (!validType(m.detailList[i].myType))
      invalid(dir, file, "detailList[" + std::to_string(i) + "].myType", "not a part kind (0..4)");
  for (size_t i = 0; i < m.randomDetails.size(); ++i)
    if (!validType(m.randomDetails[i]))
      invalid(dir, file, "randomDetails[" + std::to_string(i) + "]", "not a part kind (0..4)");
  auto n = static_cast<int32_t>(m.detailList.size());
  if (m.myFinishType == FinishType::loop && (m.loopStartNumber < 0 || m.loopStartNumber >= n))
    invalid(dir, file, "loopStartNumber", "must lie in 0.." + std::to_string(n - 1) + " to loop the spawn list");
  if (m.myFinishType == FinishType::random && m.randomDetails.empty())
    invalid(dir, file, "randomDetails", "must not be empty when myFinishType is random");
  if (m.myFinishType != FinishType::loop && m.myFinishType != FinishType::random)
    invalid(dir, file, "myFinishType", "must be 0 (loop) or 1 (random)");
  for (size_t i = 0; i < m.mergeDeskLevelSettings.size(); ++i) {
    eng::Vec2 s = m.mergeDeskLevelSettings[i].size;
    if (s.x < 1.f || s.y < 1.f)
      invalid(dir, file, "mergeDeskLevelSettings[" + std::to_string(i) + "].size", "a desk needs at least 1 x 1 cells");
  }
}

void loadLevels(std::vector<AssetRef<levelSettingsSO>>& levels, const std::string& dir, eng::Log& log) {
  for (auto& ref : levels) ref.asset = readAsset<levelSettingsSO>(dir, ref.file, log);
}

}  // namespace

std::shared_ptr<gameplaySettingsSO> settingsLoader::loadGameplay(const std::string& dir, eng::Log& log) {
  auto gs = readAsset<gameplaySettingsSO>(dir, kGameplayFile, log);
  const std::string f = kGameplayFile;
  requireEntries(gs->myEngineLevels, dir, f, "myEngineLevels");
  requireEntries(gs->myWheelsLevels, dir, f, "myWheelsLevels");
  requireEntries(gs->myNitroLevels, dir, f, "myNitroLevels");
  requireEntries(gs->myHelmetLevels, dir, f, "myHelmetLevels");
  requireEntries(gs->myWeaponLevels, dir, f, "myWeaponLevels");
  requireEntries(gs->heroBikeLevelsDetailsNumber, dir, f, "heroBikeLevelsDetailsNumber");
  requireEntries(gs->mainRaceLevels, dir, f, "mainRaceLevels");
  requireEntries(gs->randomRaceLevels, dir, f, "randomRaceLevels");
  requireEntries(gs->mainSceneLevels, dir, f, "mainSceneLevels");
  requireEntries(gs->randomSceneLevels, dir, f, "randomSceneLevels");
  requireEntries(gs->raceMoneyRewardPlaceModifier, dir, f, "raceMoneyRewardPlaceModifier");
  requireEntries(gs->raceMoneyRewardDetailCountModifier, dir, f, "raceMoneyRewardDetailCountModifier");
  for (size_t i = 0; i < gs->heroBikeLevelsDetailsNumber.size(); ++i)
    if (gs->heroBikeLevelsDetailsNumber[i].detailCount < 0)
      invalid(dir, f, "heroBikeLevelsDetailsNumber[" + std::to_string(i) + "].detailCount", "must not be negative");

  gs->mergeSettings.asset = readAsset<mergeSettingsSO>(dir, gs->mergeSettings.file, log);
  checkMerge(*gs->mergeSettings, dir, gs->mergeSettings.file);
  loadLevels(gs->mainRaceLevels, dir, log);
  loadLevels(gs->randomRaceLevels, dir, log);
  gs->saveDebug.asset = loadSaveDebug(dir, gs->saveDebug.file, log);
  return gs;
}

characterSettingsSO settingsLoader::loadCharacter(const std::string& dir, const std::string& file, eng::Log& log) {
  return *readAsset<characterSettingsSO>(dir, file, log);
}

std::shared_ptr<saveDebugSO> settingsLoader::loadSaveDebug(const std::string& dir, const std::string& file,
                                                           eng::Log& log) {
  return readAsset<saveDebugSO>(dir, file, log);
}
