// Feeds arbitrary bytes to the settings checks as each kind of asset. Whatever
// the text, a check either accepts it or throws a SettingsError naming the
// file and the field; and what it accepts must never make a look-up fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "game/core/gameData.h"
#include "game/progress/settingsLoader.h"

namespace {

using Kind = settingsLoader::Kind;

bool accepted(Kind kind, const std::string& text, eng::Log& log) {
  try {
    settingsLoader::checkText(kind, text, "fuzz.json", log);
    return true;
  } catch (const SettingsError& e) {
    if (std::string(e.what()).rfind("fuzz.json: ", 0) != 0) std::abort();  // every message names the file
    return false;
  }
}

// A spawn list that passed its checks, walked far past its end in both finish modes.
void walkSpawns(const std::string& text) {
  auto j = eng::parseJson(text);
  auto merge = std::make_shared<mergeSettingsSO>();
  std::vector<eng::JsonIssue> issues;
  eng::fromJson(*j, *merge, issues);
  gameplaySettingsSO gs;
  gs.mergeSettings.asset = merge;
  eng::Random rng(7);
  gs.random = &rng;
  const auto n = static_cast<int32_t>(merge->detailList.size());
  for (int32_t level = -2; level < 2 * n + 8; ++level) {
    detailContainer d = gs.GetDetailByLevel(level);
    auto type = static_cast<int32_t>(d.myType);
    if (type < 0 || type >= gameData::kDetailTypeCount || d.myLevel < 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::Log log;
  log.setStderr(false);
  for (Kind kind : {Kind::gameplay, Kind::level, Kind::character, Kind::saveDebug}) accepted(kind, text, log);
  if (accepted(Kind::merge, text, log)) walkSpawns(text);
  return 0;
}
