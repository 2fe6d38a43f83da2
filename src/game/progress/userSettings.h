#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace eng {
class Log;
class Platform;
}  // namespace eng

// The player's own switches, kept apart from the progress record so that a
// broken settings file never touches progress and the progress record keeps
// its fixed keys.
struct userSettingsData {
  bool soundOn = true;
  bool musicOn = true;
  bool vibrationOn = true;

  template <class V>
  void fields(V& v) {
    v("soundOn", soundOn);
    v("musicOn", musicOn);
    v("vibrationOn", vibrationOn);
  }
  bool operator==(const userSettingsData&) const = default;
};

// How a settings text turned out when read.
struct userSettingsReport {
  bool unreadable = false;             // nothing in it was used
  std::string reason;                  // why it was unreadable
  std::vector<std::string> defaulted;  // keys missing or of the wrong type
  std::vector<std::string> ignored;    // unknown keys
  bool clean() const { return !unreadable && defaulted.empty() && ignored.empty(); }
};

// Reads a settings text strictly: a key that is missing or not a bool takes
// its default, anything that is not a JSON object gives the defaults whole.
userSettingsData parseUserSettings(const std::string& text, userSettingsReport* report);
std::string userSettingsToText(const userSettingsData& data);

// settings.json in the persistent data folder, written the way the save is
// (atomically, the previous good file kept as settings.json.bak).
//
// A missing or broken file means the defaults and a warning line. A broken
// file (bad text, wrong types, missing or unknown keys, a folder or anything
// else at the name) is left as it is until the player changes a setting;
// that write keeps it as settings.json.unreadable-N first, so nothing the
// player had is lost without a trace.
class userSettings {
 public:
  static constexpr size_t kMaxFileBytes = size_t{64} << 10;
  static constexpr int kMaxKeptAside = 99;
  static constexpr const char* kFileName = "settings.json";

  userSettings(eng::Platform& platform, eng::Log& log);

  const userSettingsData& data() const { return data_; }
  // Reads the file again (the constructor already has).
  void Load();
  // Takes the new choices and writes them; false (with a warning) when the
  // file could not be written, the choices still hold for this run.
  bool Save(const userSettingsData& choices);

  const std::string& filePath() const { return path_; }
  std::string backupPath() const { return path_ + ".bak"; }

 private:
  void warnDefaults(const std::string& why);
  bool replaceBroken(const std::string& text);
  // Moves a folder, FIFO or link at the backup's name or at a temp name aside
  // (the write would fail on it), with a warning.
  void clearWayForSave();
  std::string freeAsideName() const;
  eng::Platform& platform_;
  eng::Log& log_;
  std::string path_;
  userSettingsData data_;
  // The file at path_ is one read whole and clean or written here: only such
  // a file may become the backup.
  bool fileIsGood_ = false;
};
