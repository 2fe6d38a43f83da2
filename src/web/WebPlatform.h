#pragma once
#include <string>

#include "engine/platform/Platform.h"

namespace web {

// The device side in a browser: the data folder lives in the browser's
// persistent storage (IndexedDB, mounted at /data), and every write that
// changes it is flushed there at once; links open in a new tab; a light
// haptic is a short vibration where the browser has one.
class WebPlatform : public eng::Platform {
 public:
  static constexpr const char* kDataDir = "/data";
  std::string persistentDataPath() const override { return kDataDir; }
  std::string platformName() const override { return "web"; }
  bool networkReachable() const override;
  void openUrl(const std::string& url) override;

  bool writeFile(const std::string& path, const std::string& data) override;
  bool writeFileKeepingBackup(const std::string& path, const std::string& data, const std::string& backup) override;
  bool writeFileKeepingOld(const std::string& path, const std::string& data, const std::string& keepAs) override;
  bool moveAside(const std::string& from, const std::string& to) override;
  bool deleteFile(const std::string& path) override;
  bool renameFile(const std::string& from, const std::string& to) override;
  bool appendLines(const std::string& path, const std::string& lines) override;

 protected:
  void playLightHaptic() override;

 private:
  // After a change under the data folder: hands the folder to the browser's storage.
  bool flushed(bool changed);
};

// Mounts the persistent data folder and reads it back from the browser's
// storage, then calls `ready` (the storage answers asynchronously).
void mountDataFolder(void (*ready)());

}  // namespace web
