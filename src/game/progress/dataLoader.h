#pragma once
#include <string>
#include <vector>

#include "game/progress/saveData.h"

namespace eng {
class Log;
class Platform;
}  // namespace eng

// How a save text turned out when read.
struct saveReadReport {
  enum class Outcome { Ok, Repaired, Unreadable };
  Outcome outcome = Outcome::Ok;
  std::string reason;                 // why it was unreadable
  std::vector<std::string> repaired;  // keys that took first-start values
  std::vector<std::string> ignored;   // unknown keys
};

// Reads a save text strictly. Keys that are missing or hold the wrong type
// take their value from `fallback`; an unparseable text, or one that is not a
// JSON object, is Unreadable and gives `fallback` whole.
saveData parseSaveText(const std::string& text, const saveData& fallback, saveReadReport* report);
std::string saveToText(const saveData& data);

// Reads and writes myData.json in the persistent data folder.
//
// Writes replace the file atomically and keep the previous good file as
// myData.json.bak. A file that cannot be read is never overwritten: it is
// moved aside (myData.json.unreadable-N) and the backup is used, or else the
// first-start values; a file with missing or mistyped keys keeps what it has,
// is copied aside, and the rest takes first-start values. Each case logs a
// warning line in capitals.
class dataLoader {
 public:
  std::string dataToJson;
  std::string dataFromJson;
  saveData readMyData;
  saveData writeMyData;
  std::string fileName = "myData.json";
  std::string filePath;

  // First-start values from these; a missing file is created with them.
  dataLoader(eng::Platform& platform, eng::Log& log, int32_t wheel, int32_t nitro, int32_t engine, int32_t helmet,
             int32_t weapon, int32_t money);
  // Record defaults as first-start values.
  dataLoader(eng::Platform& platform, eng::Log& log);

  void ReadFromJson();
  // False when the file could not be replaced (the old one is kept).
  bool WriteToJson(const saveData& _data);
  saveData GetMyData();
  void DeleteSaveFile();

  std::string backupPath() const { return filePath + ".bak"; }

 private:
  void open();
  std::string keepAside(const std::string& from, bool move);
  eng::Platform& platform_;
  eng::Log& log_;
  saveData firstStart_;
};
