#pragma once
#include <memory>
#include <string>

namespace eng {
class Log;
}

// Keys and links of the outside services: the attribution developer key, the
// app store id, the ad unit ids per platform and the privacy-policy link.
class servicesSettingsSO {
 public:
  static constexpr const char* kFile = "services.json";
  static constexpr size_t kDevKeyLength = 22;

  // A secret: checked on reading, handed to the attribution service, never logged.
  std::string attributionDevKey;
  std::string appstoreAppId = "ENTER_IOS_APP_ID";
  std::string privacyPolicyUrl;
  std::string androidInterstitialAdUnitId;
  std::string androidRewardedAdUnitId;
  std::string iosInterstitialAdUnitId;
  std::string iosRewardedAdUnitId;

  template <class V>
  void fields(V& v) {
    v("attributionDevKey", attributionDevKey);
    v("appstoreAppId", appstoreAppId);
    v("privacyPolicyUrl", privacyPolicyUrl);
    v("androidInterstitialAdUnitId", androidInterstitialAdUnitId);
    v("androidRewardedAdUnitId", androidRewardedAdUnitId);
    v("iosInterstitialAdUnitId", iosInterstitialAdUnitId);
    v("iosRewardedAdUnitId", iosRewardedAdUnitId);
  }

  static constexpr const char* kFields[] = {"attributionDevKey",       "appstoreAppId",
                                            "androidInterstitialAdUnitId", "androidRewardedAdUnitId",
                                            "iosInterstitialAdUnitId",   "iosRewardedAdUnitId"};
  // Why a field's value cannot be used (never quoting it), or null. A service
  // whose field has a problem stays off; the game plays without it.
  const char* Problem(const std::string& field) const;

  // Reads services.json under the folder. Nothing in it stops the game: a
  // missing field, a wrong type or an unusable value is one warning naming
  // the file, the field and the service that stays off (never the key's
  // value); a file that cannot be read or is not a JSON object turns every
  // service off with one warning. Unknown fields are warnings too.
  static std::shared_ptr<servicesSettingsSO> load(const std::string& assetsDir, eng::Log& log);
  // The same on a text already read; `source` names it in messages.
  static std::shared_ptr<servicesSettingsSO> parse(const std::string& text, const std::string& source, eng::Log& log);
};
