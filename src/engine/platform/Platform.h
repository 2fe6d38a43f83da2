#pragma once
#include <optional>
#include <string>

namespace eng {

// What the game needs from the device. The headless implementation backs
// tests and scripted runs; the SDL one backs the window build.
class Platform {
 public:
  virtual ~Platform() = default;
  // Folder where progress is kept; exists once the platform is constructed.
  virtual std::string persistentDataPath() const = 0;
  virtual std::optional<std::string> readFile(const std::string& path) const;
  // Replaces the file atomically: a crash leaves either the old or the new
  // content, never a mix. False when any step failed (the old file is kept).
  virtual bool writeFile(const std::string& path, const std::string& data);
  // As writeFile, and the file it replaces stays behind as `backup` (the
  // previous good copy), without a moment in which `path` is missing.
  virtual bool writeFileKeepingBackup(const std::string& path, const std::string& data, const std::string& backup);
  virtual bool fileExists(const std::string& path) const;
  virtual bool deleteFile(const std::string& path);
  virtual bool renameFile(const std::string& from, const std::string& to);
  virtual std::string platformName() const = 0;
  virtual bool networkReachable() const = 0;
  virtual void openUrl(const std::string& url) = 0;
  virtual void hapticLight() = 0;
};

}  // namespace eng
