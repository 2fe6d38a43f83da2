#pragma once
#include <cstddef>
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
  std::vector<std::string> held;      // numbers out of range, held at the limit: "key (from -> to)"
  std::vector<std::string> ignored;   // unknown keys
};

// Reads a save text strictly. Keys that are missing or hold the wrong type
// take their value from `fallback`; a number outside the range the game can
// play with is held at the nearer limit; an unparseable text, or one that is
// not a JSON object, is Unreadable and gives `fallback` whole. Either repair
// makes the outcome Repaired.
saveData parseSaveText(const std::string& text, const saveData& fallback, saveReadReport* report);
std::string saveToText(const saveData& data);

// Reads and writes myData.json in the persistent data folder.
//
// Writes replace the file atomically and keep the previous good file as
// myData.json.bak. Whatever cannot be read at the file's name (bad text, a
// directory, a FIFO, a link, a device, a file past kMaxFileBytes) is never
// overwritten, followed or linked: the restored content (from the backup,
// else the first-start values) is written first, then the bad file is kept as
// myData.json.unreadable-N. A missing file next to a backup is restored the
// same way. A file with missing or mistyped keys keeps what it has, is kept
// aside, and the rest takes first-start values. Each case logs a warning line
// in capitals; a failed write keeps every file as it was.
class dataLoader {
 public:
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;
  static constexpr int kMaxKeptAside = 999;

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
  // True once the record is durably in place; false keeps the files as they
  // were (and says why in a warning).
  bool WriteToJson(const saveData& _data);
  saveData GetMyData();
  // Removes the file and its backup (the backup first, so that a crash in
  // between never brings older progress back); false when one could not go.
  bool DeleteSaveFile();

  std::string backupPath() const { return filePath + ".bak"; }

 private:
  void open();
  void readMissing();
  void recover(const std::string& reason, bool missing);
  bool readBackup(saveData& out);
  void repair(const saveReadReport& report);
  struct Replaced {
    bool ok = false;
    std::string keptAs;  // where what was at filePath went, if anywhere
    std::string why;     // when not ok
  };
  // Moves a folder, FIFO or link at the backup's name or at either temp name
  // aside (every save would fail on it), with a warning; true when one moved.
  bool clearWayForSaves();
  Replaced writeOnce();
  Replaced replaceBadFile(const std::string& text);
  std::string freeAsideName(const std::string& of) const;
  eng::Platform& platform_;
  eng::Log& log_;
  saveData firstStart_;
  bool opened_ = false;
  // The file at filePath is one this loader read whole or wrote: only such a
  // file may become the backup.
  bool fileIsGood_ = false;
};
