/*
 * Turns the settings text into a checked servicesSettingsSO or throws SettingsError. load reads
 * the whole file and hands its text to parse, which maps the JSON onto the fields, sorts the
 * reported issues and last runs check on the values. A caller gets an object only after all these
 * steps have passed.
 */
#include "game/services/servicesSettingsSO.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "game/progress/settingsLoader.h"

namespace {

[[noreturn]] void invalid(const std::string& source, const std::string& field, const std::string& why) {
  throw SettingsError(source + ": field " + field + ": " + why);
}

bool isDevKey(const std::string& key) {
  // The lambda takes unsigned char because std::isalnum is undefined for negative char values.
  return key.size() == servicesSettingsSO::kDevKeyLength &&
         std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

void check(const servicesSettingsSO& s, const std::string& source) {
  // The message must not echo the key: it goes to the log and the terminal.
  if (!isDevKey(s.attributionDevKey))
    invalid(source, "attributionDevKey", "must be 22 letters or digits");
  // privacyPolicyUrl is not in this list, so an empty link passes.
  const std::pair<const char*, const std::string*> required[] = {
      {"appstoreAppId", &s.appstoreAppId},
      {"androidInterstitialAdUnitId", &s.androidInterstitialAdUnitId},
      {"androidRewardedAdUnitId", &s.androidRewardedAdUnitId},
      {"iosInterstitialAdUnitId", &s.iosInterstitialAdUnitId},
      {"iosRewardedAdUnitId", &s.iosRewardedAdUnitId},
  };
  for (const auto& [name, value] : required)
    if (value->empty()) invalid(source, name, "must not be empty");
}

}  // namespace

std::shared_ptr<servicesSettingsSO> servicesSettingsSO::parse(const std::string& text, const std::string& source,
                                                             eng::Log& log) {
  // The parser's message quotes the text near the fault, which may be the key.
  auto j = eng::parseJson(text);
  if (!j) throw SettingsError(source + ": not valid JSON");
  if (!j->is_object()) throw SettingsError(source + ": field (top level): expected an object");
  auto s = std::make_shared<servicesSettingsSO>();
  std::vector<eng::JsonIssue> issues;
  eng::fromJson(*j, *s, issues);
  // An Extra issue only warns; the first issue of another kind throws, so later ones go
  // unreported.
  for (const auto& i : issues) {
    if (i.kind == eng::JsonIssue::Kind::Extra)
      log.warning(source + ": unknown field " + i.path + " (ignored)");
    else
      invalid(source, i.path, i.detail);
  }
  // Runs after the issue loop, so a wrong type is reported as such and not as an empty value.
  check(*s, source);
  return s;
}

std::shared_ptr<servicesSettingsSO> servicesSettingsSO::load(const std::string& assetsDir, eng::Log& log) {
  // "assets" and "assets/" both give "assets/services.json"; an empty folder gives the bare file
  // name, relative to the working directory.
  const std::string path = assetsDir.empty() || assetsDir.back() == '/' ? assetsDir + kFile : assetsDir + "/" + kFile;
  std::ifstream in(path);
  if (!in) throw SettingsError(path + ": cannot read the settings file");
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path, log);
}
