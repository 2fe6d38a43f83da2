/*
 * Turns the services file into a settings object and logs which service stays off for each
 * unusable field. load reads the text and hands it to parse, which fills the fields and gathers
 * the reader's issues, then asks Problem about the fields that had none. Both return an object
 * even on failure, so callers need no null check and can ask Problem again for a single field, as
 * the ad controllers do.
 */
#include "game/services/servicesSettingsSO.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"

namespace {

// Length and characters must both fit: 21 letters fail, and so do 22 characters with a dash among
// them. The lambda takes unsigned char because std::isalnum is undefined for negative values,
// which a plain char can hold.
bool isDevKey(const std::string& key) {
  return key.size() == servicesSettingsSO::kDevKeyLength &&
         std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// What each field feeds, for the warning that says what stays off without it.
const char* serviceOf(const std::string& field) {
  if (field == "attributionDevKey") return "attribution";
  if (field == "appstoreAppId") return "attribution on iOS";
  if (field == "androidInterstitialAdUnitId") return "interstitial ads on Android and desktop";
  if (field == "androidRewardedAdUnitId") return "rewarded ads on Android and desktop";
  if (field == "iosInterstitialAdUnitId") return "interstitial ads on iOS";
  if (field == "iosRewardedAdUnitId") return "rewarded ads on iOS";
  if (field == "privacyPolicyUrl") return "the privacy-policy link";
  return "nothing";
}

void warnOff(eng::Log& log, const std::string& source, const std::string& field, const std::string& why) {
  log.warning(source + ": field " + field + ": " + why + "; " + serviceOf(field) + " stays off");
}

}  // namespace

const char* servicesSettingsSO::Problem(const std::string& field) const {
  // The reasons never quote the value: the key is a secret.
  if (field == "attributionDevKey") return isDevKey(attributionDevKey) ? nullptr : "must be 22 letters or digits";
  const std::pair<const char*, const std::string*> required[] = {
      {"appstoreAppId", &appstoreAppId},
      {"androidInterstitialAdUnitId", &androidInterstitialAdUnitId},
      {"androidRewardedAdUnitId", &androidRewardedAdUnitId},
      {"iosInterstitialAdUnitId", &iosInterstitialAdUnitId},
      {"iosRewardedAdUnitId", &iosRewardedAdUnitId},
  };
  // Names are compared by content. A field outside this table, such as privacyPolicyUrl, falls
  // through to null and so counts as having no problem.
  for (const auto& [name, value] : required)
    if (field == name) return value->empty() ? "must not be empty" : nullptr;
  return nullptr;
}

std::shared_ptr<servicesSettingsSO> servicesSettingsSO::parse(const std::string& text, const std::string& source,
                                                             eng::Log& log) {
  auto s = std::make_shared<servicesSettingsSO>();
  // The parser's message quotes the text near the fault, which may be the key.
  auto j = eng::parseJson(text);
  if (!j || !j->is_object()) {
    s->attributionDevKey.clear();
    // This field starts with a non-empty default that would pass Problem. Clearing it makes
    // Problem report the app id as unusable, like the ad unit ids, which start empty.
    s->appstoreAppId.clear();
    log.warning(source + (j ? ": expected an object" : ": not valid JSON") + "; every outside service stays off");
    return s;
  }
  std::vector<eng::JsonIssue> issues;
  eng::fromJson(*j, *s, issues);
  // Fields already warned about are remembered, so a wrong type isn't followed by a second warning
  // about the empty value it may leave behind.
  std::set<std::string> warned;
  for (const auto& i : issues) {
    if (i.kind == eng::JsonIssue::Kind::Extra) {
      log.warning(source + ": unknown field " + i.path + " (ignored)");
      continue;
    }
    warnOff(log, source, i.path, i.detail);
    warned.insert(i.path);
  }
  // Catches values of the right type that still can't be used, such as an empty ad unit id or a
  // developer key of the wrong length.
  for (const char* field : kFields) {
    if (warned.count(field)) continue;
    if (const char* why = s->Problem(field)) warnOff(log, source, field, why);
  }
  return s;
}

std::shared_ptr<servicesSettingsSO> servicesSettingsSO::load(const std::string& assetsDir, eng::Log& log) {
  // Adds a slash only where one is needed: "assets" and "assets/" both give
  // "assets/services.json", and an empty folder gives the bare file name.
  const std::string path = assetsDir.empty() || assetsDir.back() == '/' ? assetsDir + kFile : assetsDir + "/" + kFile;
  std::ifstream in(path);
  if (!in) {
    log.warning(path + ": cannot read the settings file; every outside service stays off");
    auto s = std::make_shared<servicesSettingsSO>();
    s->attributionDevKey.clear();
    s->appstoreAppId.clear();
    return s;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path, log);
}
