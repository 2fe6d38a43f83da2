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

  // Reads and checks services.json under the folder; a missing field, a wrong
  // type or an unusable value throws SettingsError naming the file and the
  // field (never the key's value). Unknown fields are logged as warnings.
  static std::shared_ptr<servicesSettingsSO> load(const std::string& assetsDir, eng::Log& log);
  // The same checks on a text already read; `source` names it in messages.
  static std::shared_ptr<servicesSettingsSO> parse(const std::string& text, const std::string& source, eng::Log& log);
};
