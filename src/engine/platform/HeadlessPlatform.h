#pragma once
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace eng {

// A platform without a device: files in a given folder, no network, and the
// URLs and haptics it was asked for recorded for tests to read.
class HeadlessPlatform : public Platform {
 public:
  // Creates the folder when it is missing; throws std::runtime_error when it cannot.
  explicit HeadlessPlatform(std::string dataDir);
  std::string persistentDataPath() const override { return dataDir_; }
  std::string platformName() const override { return "headless"; }
  bool networkReachable() const override { return reachable_; }
  void setNetworkReachable(bool r) { reachable_ = r; }
  void openUrl(const std::string& url) override { openedUrls_.push_back(url); }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  // Light haptics played, and asked for while haptics were switched off.
  int hapticCount() const { return haptics_; }
  int mutedHapticCount() const { return muted_; }

 protected:
  void playLightHaptic() override { ++haptics_; }
  void hapticMuted() override { ++muted_; }

 private:
  std::string dataDir_;
  bool reachable_ = false;
  std::vector<std::string> openedUrls_;
  int haptics_ = 0;
  int muted_ = 0;
};

}  // namespace eng
