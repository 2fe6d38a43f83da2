/*
 * Turns JSON files of the assets folder into checked settings objects. A file name is resolved
 * inside the folder, read up to a size limit, parsed, copied into its struct and then handed to
 * the content checks where there are some; the first error leaves as a SettingsError. The gameplay
 * asset comes first because it names the merge, level and first-start assets, and its tables are
 * needed to check some of them. Text can also enter directly, skipping the file steps.
 */
#include "game/progress/settingsLoader.h"

#include <algorithm>
#include <filesystem>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "game/progress/settingsChecks.h"

namespace {

// The path as messages show it, not the one opened: "assets" and "a.json" give "assets/a.json",
// and an empty folder leaves the file name alone.
std::string assetPath(const std::string& dir, const std::string& file) {
  return dir.empty() || dir.back() == '/' ? dir + file : dir + "/" + file;
}

// The asset field that named a file, for the message when that file fails.
struct NamedBy {
  std::string shown;  // the naming file, as messages show it
  std::string field;
  std::string prefix() const { return shown + ": field " + field + ": "; }
};

// The real path of `file` under `dir`; throws when it leads out of the folder
// (through "..", an absolute path or a link), so no setting can make the game
// read a device or a file of the system.
std::string resolveInside(const std::string& dir, const std::string& file, const std::string& prefix) {
  namespace fs = std::filesystem;
  // An absolute path has to be refused before the join below, since joining it with `/` would
  // discard the root. A name with a NUL inside could be cut short at that point by system calls.
  if (file.find('\0') != std::string::npos || fs::path(file).is_absolute())
    throw SettingsError(prefix + "'" + file + "' is not a path inside the assets folder");
  std::error_code ec;
  const fs::path root = fs::canonical(dir.empty() ? "." : dir, ec);
  if (ec) throw SettingsError(prefix + "the assets folder '" + dir + "' cannot be opened (" + ec.message() + ")");
  // The weak form accepts a path whose last parts do not exist, so a missing file gets past this
  // point and is reported by the read in readText().
  const fs::path full = fs::weakly_canonical(root / file, ec);
  if (ec) throw SettingsError(prefix + "'" + file + "' cannot be resolved (" + ec.message() + ")");
  // Compares whole path components, not characters: for root /data/assets, the path
  // /data/assets2/x differs at "assets2" and is refused, though a plain string prefix would match.
  auto mismatch = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
  if (mismatch.first != root.end())
    throw SettingsError(prefix + "'" + file + "' lies outside the assets folder");
  return full.string();
}

// `by` is null for a file that no other asset names; otherwise the message starts with the asset
// and field that gave the name.
std::string readText(const std::string& dir, const std::string& file, const NamedBy* by) {
  const std::string prefix = by ? by->prefix() : "";
  const std::string real = resolveInside(dir, file, prefix);
  eng::FileRead r = eng::readRegularFile(real, settingsLoader::kMaxAssetBytes);
  if (!r.ok()) throw SettingsError(prefix + assetPath(dir, file) + ": cannot read the settings file (" + r.error + ")");
  return std::move(r.text);
}

template <class T>
std::shared_ptr<T> parseAsset(const std::string& text, const std::string& shown, eng::Log& log) {
  std::string err;
  auto j = eng::parseJson(text, &err);
  if (!j) throw SettingsError(shown + ": not valid JSON: " + err);
  auto asset = std::make_shared<T>();
  std::vector<eng::JsonIssue> issues;
  // Fills the object and collects problems instead of throwing, so the loop below decides which
  // are fatal: unknown fields are only logged, and the first other issue ends the load.
  eng::fromJson(*j, *asset, issues);
  for (const auto& i : issues) {
    if (i.kind == eng::JsonIssue::Kind::Extra)
      log.warning(shown + ": unknown field " + i.path + " (ignored)");
    else
      throw SettingsError(shown + ": field " + (i.path.empty() ? "(top level)" : i.path) + ": " + i.detail);
  }
  return asset;
}

template <class T>
std::shared_ptr<T> readAsset(const std::string& dir, const std::string& file, eng::Log& log,
                             const NamedBy* by = nullptr) {
  // The naming field goes only to the reading step. Once the text is there, errors concern the
  // asset's own content and name that asset.
  return parseAsset<T>(readText(dir, file, by), assetPath(dir, file), log);
}

// Fills in the asset behind each reference. `placeRewards` comes from the gameplay asset, which a
// level cannot see by itself.
void loadLevels(std::vector<AssetRef<levelSettingsSO>>& levels, const char* field, const std::string& dir,
                const std::string& shown, size_t placeRewards, eng::Log& log) {
  for (size_t i = 0; i < levels.size(); ++i) {
    NamedBy by{shown, std::string(field) + "[" + std::to_string(i) + "]"};
    levels[i].asset = readAsset<levelSettingsSO>(dir, levels[i].file, log, &by);
    settingsChecks::level(*levels[i].asset, assetPath(dir, levels[i].file));
    settingsChecks::levelRiders(*levels[i].asset, assetPath(dir, levels[i].file), placeRewards);
  }
}

}  // namespace

std::shared_ptr<gameplaySettingsSO> settingsLoader::loadGameplay(const std::string& dir, eng::Log& log) {
  const std::string shown = assetPath(dir, kGameplayFile);
  auto gs = readAsset<gameplaySettingsSO>(dir, kGameplayFile, log);
  // Must run before the references are followed: it makes sure the level lists and place rewards
  // are not empty, and reports a fault in the main asset first.
  settingsChecks::gameplay(*gs, shown);
  NamedBy merge{shown, "mergeSettings"};
  gs->mergeSettings.asset = readAsset<mergeSettingsSO>(dir, gs->mergeSettings.file, log, &merge);
  settingsChecks::merge(*gs->mergeSettings, assetPath(dir, gs->mergeSettings.file));
  loadLevels(gs->mainRaceLevels, "mainRaceLevels", dir, shown, gs->raceMoneyRewardPlaceModifier.size(), log);
  loadLevels(gs->randomRaceLevels, "randomRaceLevels", dir, shown, gs->raceMoneyRewardPlaceModifier.size(), log);
  NamedBy debug{shown, "saveDebug"};
  gs->saveDebug.asset = readAsset<saveDebugSO>(dir, gs->saveDebug.file, log, &debug);
  // Runs with the gameplay tables at hand, so start levels are checked at their upper ends too.
  settingsChecks::saveDebug(*gs->saveDebug, gs.get(), assetPath(dir, gs->saveDebug.file));
  return gs;
}

characterSettingsSO settingsLoader::loadCharacter(const std::string& dir, const std::string& file, eng::Log& log) {
  // Returns a copy of the parsed object. Only presence and type of the fields are checked; there
  // is no content check for this asset.
  return *readAsset<characterSettingsSO>(dir, file, log);
}

std::shared_ptr<saveDebugSO> settingsLoader::loadSaveDebug(const std::string& dir, const std::string& file,
                                                           eng::Log& log) {
  auto debug = readAsset<saveDebugSO>(dir, file, log);
  // No gameplay settings are read here, so null is passed and a start level past its table is not
  // noticed on this path.
  settingsChecks::saveDebug(*debug, nullptr, assetPath(dir, file));
  return debug;
}

loadedSettings settingsLoader::loadAll(const std::string& dir, eng::Log& log) {
  loadedSettings s;
  s.gameplay = loadGameplay(dir, log);
  s.character = loadCharacter(dir, kCharacterFile, log);
  return s;
}

// The parsed object is dropped; the outcome is a normal return or a SettingsError. Rules across
// assets are left out: levelRiders() is not called, and start levels are held only to their lower
// ends.
void settingsLoader::checkText(Kind kind, const std::string& text, const std::string& name, eng::Log& log) {
  switch (kind) {
    case Kind::gameplay: settingsChecks::gameplay(*parseAsset<gameplaySettingsSO>(text, name, log), name); break;
    case Kind::merge: settingsChecks::merge(*parseAsset<mergeSettingsSO>(text, name, log), name); break;
    case Kind::level: settingsChecks::level(*parseAsset<levelSettingsSO>(text, name, log), name); break;
    case Kind::character: parseAsset<characterSettingsSO>(text, name, log); break;
    case Kind::saveDebug: settingsChecks::saveDebug(*parseAsset<saveDebugSO>(text, name, log), nullptr, name); break;
  }
}
