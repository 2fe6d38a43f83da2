/*
 * Loads, checks, repairs and stores the player's record as JSON text, keeping a backup beside it.
 * Construction runs open(), which clears obstacles and calls ReadFromJson; a usable file is taken,
 * a partly damaged one goes to repair, an unreadable one to recover, and a missing one to
 * readMissing. parseSaveText does the checking for the main file and the backup alike. The flag
 * fileIsGood_ ties reading to writing: while it is true a save turns the present file into the
 * backup, and while it is false the save goes through replaceBadFile, which keeps that file aside
 * and leaves the backup alone.
 */
#include "game/progress/dataLoader.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace {
// A file full of unknown keys must not turn into a warning of megabytes.
std::string joinKeys(const std::vector<std::string>& keys) {
  // Twelve keys give ten names followed by " AND 2 MORE".
  constexpr size_t kShown = 10;
  std::string out;
  for (size_t i = 0; i < keys.size() && i < kShown; ++i) out += (out.empty() ? "" : ", ") + keys[i];
  if (keys.size() > kShown) out += " AND " + std::to_string(keys.size() - kShown) + " MORE";
  return out;
}
// The range of each number the game can play with. Levels and counters stay
// far below where a step up or a price could overflow; money keeps its type's
// whole range (its arithmetic holds at the ends).
struct fieldRange {
  const char* key;
  int64_t lo, hi;
};
constexpr int64_t kCounterMax = saveLimits::kCounterMax;
constexpr int64_t kLevelMax = saveLimits::kLevelMax;
constexpr int64_t kPartLevelMax = saveLimits::kPartLevelMax;
// Rows are matched by the text of the key, so a key must be spelled as saveData::fields passes it.
// An int32 field without a row passes through unchecked.
constexpr fieldRange kRanges[] = {
    {"startedLevelsCount", 0, kCounterMax}, {"completedLevelsCount", 0, kCounterMax},
    {"failedLevelsCount", 0, kCounterMax},  {"mainLevel", 0, kLevelMax},
    {"money", 0, INT32_MAX},                {"randomLevel", -1, kLevelMax},
    {"mainSceneLevel", 0, kLevelMax},       {"randomSceneLevel", -1, kLevelMax},
    {"engineLevel", -1, kPartLevelMax},     {"wheelsLevel", -1, kPartLevelMax},
    {"nitroLevel", -1, kPartLevelMax},      {"helmetLevel", -1, kPartLevelMax},
    {"weaponLevel", -1, kPartLevelMax},     {"spawnLevel", 0, kLevelMax},
    {"incomeLevel", 0, kLevelMax},          {"mergeDeskLevel", 0, kPartLevelMax},
    {"bikeLevel", 0, kPartLevelMax},        {"bikeUpgradesCount", 0, kCounterMax},
    {"deletedDetailsCount", 0, kCounterMax}, {"engineDetailsSpawn", 0, kCounterMax},
    {"nitroDetailsSpawn", 0, kCounterMax},  {"weaponDetailsSpawn", 0, kCounterMax},
    {"wheelsDetailsSpawn", 0, kCounterMax}, {"helmetDetailsSpawn", 0, kCounterMax},
};

std::string heldNote(const std::string& key, int64_t from, int64_t to) {
  return key + " (" + std::to_string(from) + " -> " + std::to_string(to) + ")";
}

// Holds every number of the save inside its range, noting each one moved.
struct holdInRange {
  std::vector<std::string>& held;
  void operator()(const char* key, int32_t& f) {
    for (const fieldRange& r : kRanges)
      if (std::string_view(r.key) == key) {
        // A mainLevel of -5 becomes 0 and is noted as "mainLevel (-5 -> 0)". The narrowing below
        // loses nothing: the result is f itself, a lower limit of 0 or -1, or an upper limit
        // smaller than f.
        const int64_t to = std::clamp<int64_t>(f, r.lo, r.hi);
        if (to != f) held.push_back(heldNote(key, f, to));
        f = static_cast<int32_t>(to);
      }
  }
  void operator()(const char*, bool&) {}
  void operator()(const char*, std::string&) {}
  void operator()(const char* key, std::vector<doubleInt>& cells) {
    // A cell holds its part's level + 1 (0: empty) and its kind.
    bool moved = false;
    for (doubleInt& c : cells) {
      const doubleInt was = c;
      // The limit is one higher than for a part level because of that offset; clamping at
      // kPartLevelMax would take a level off a part at the top.
      c.x = std::clamp<int32_t>(c.x, 0, static_cast<int32_t>(kPartLevelMax + 1));
      c.y = std::clamp<int32_t>(c.y, 0, static_cast<int32_t>(kCounterMax));
      moved = moved || !(c == was);
    }
    // One note covers the whole list, however many cells were moved.
    if (moved) held.push_back(std::string(key) + " (a level or kind out of range)");
  }
  // These values have only a lower limit: negatives become 0 and large values stay.
  void optional(const char* key, int64_t& f) {
    if (f >= 0) return;
    held.push_back(heldNote(key, f, 0));
    f = 0;
  }
};

}  // namespace

saveData parseSaveText(const std::string& text, const saveData& fallback, saveReadReport* report) {
  saveReadReport local;
  saveReadReport& r = report ? *report : local;
  // Clears whatever a reused report still holds from an earlier read.
  r = {};
  std::string err;
  auto j = eng::parseJson(text, &err, 16);
  if (!j || !j->is_object()) {
    r.outcome = saveReadReport::Outcome::Unreadable;
    r.reason = j ? "not a JSON object" : err;
    return fallback;
  }
  // Starting from the fallback is what gives missing or mistyped keys their first-start values.
  saveData out = fallback;
  std::vector<eng::JsonIssue> issues;
  eng::fromJson(*j, out, issues);
  for (const auto& i : issues) {
    // Report the top-level key; a bad cell entry names the cell list.
    std::string key = i.path.substr(0, i.path.find_first_of(".["));
    auto& list = i.kind == eng::JsonIssue::Kind::Extra ? r.ignored : r.repaired;
    // Compares with the last entry only, so several bad cells of one list collapse into one key
    // when their issues arrive in a row.
    if (list.empty() || list.back() != key) list.push_back(key);
  }
  // Runs after the merge, so values that came from the fallback are held to the ranges too.
  holdInRange hold{r.held};
  out.fields(hold);
  // Unknown keys alone leave the outcome Ok, so ReadFromJson warns about them but does not rewrite
  // the file.
  if (!r.repaired.empty() || !r.held.empty()) r.outcome = saveReadReport::Outcome::Repaired;
  return out;
}

std::string saveToText(const saveData& data) { return eng::dumpCompact(eng::toJson(data)); }

dataLoader::dataLoader(eng::Platform& platform, eng::Log& log, int32_t wheel, int32_t nitro, int32_t engine,
                       int32_t helmet, int32_t weapon, int32_t money)
    : platform_(platform), log_(log), firstStart_(wheel, nitro, engine, helmet, weapon, money) {
  open();
}

dataLoader::dataLoader(eng::Platform& platform, eng::Log& log) : platform_(platform), log_(log) { open(); }

void dataLoader::open() {
  filePath = platform_.persistentDataPath() + "/" + fileName;
  // Every save would fail on a folder or a FIFO there; a link is never followed.
  clearWayForSaves();
  ReadFromJson();
  // Set only after the first read, so that a first start without any file passes without the "not
  // found" warning.
  opened_ = true;
}

// True only when something was really moved. WriteToJson relies on this to decide whether a second
// attempt has a chance.
bool dataLoader::clearWayForSaves() {
  bool moved = false;
  for (const eng::Platform::InTheWay& w : platform_.clearWayForWrites(filePath, backupPath(), kMaxKeptAside)) {
    const std::string what = w.path == backupPath() ? "SAVE BACKUP" : "SAVE TEMP FILE " + w.path;
    if (!w.keptAs.empty()) {
      log_.warning(what + " IS " + eng::describe(w.kind) + ", KEPT AS " + w.keptAs);
      moved = true;
    } else {
      log_.warning(what + " IS " + eng::describe(w.kind) + " AND CANNOT BE MOVED ASIDE (" + w.error +
                   "): SAVES WILL FAIL UNTIL IT IS REMOVED");
    }
  }
  return moved;
}

std::string dataLoader::freeAsideName(const std::string& of) const { return platform_.freeAsideName(of, kMaxKeptAside); }

void dataLoader::ReadFromJson() {
  eng::FileRead file = platform_.readRegularFile(filePath, kMaxFileBytes);
  if (file.status == eng::FileRead::Status::Missing) return readMissing();
  if (!file.ok()) return recover(file.error, false);
  saveReadReport report;
  saveData got = parseSaveText(file.text, firstStart_, &report);
  if (report.outcome == saveReadReport::Outcome::Unreadable) return recover(report.reason, false);
  readMyData = got;
  dataFromJson = std::move(file.text);
  fileIsGood_ = true;
  if (!report.ignored.empty()) log_.warning("SAVE DATA HAS UNKNOWN KEYS, IGNORED: " + joinKeys(report.ignored));
  // Has to come last: repair writes out readMyData and then replaces the flag set above with its
  // own result. If its write fails, dataFromJson keeps the text as it was read.
  if (report.outcome == saveReadReport::Outcome::Repaired) repair(report);
}

void dataLoader::readMissing() {
  // Anything at the backup's name counts, readable or not; recover sorts that out.
  if (platform_.pathKind(backupPath()) != eng::PathKind::Missing) return recover("", true);
  // No file and no backup: the first start, or the files were deleted.
  if (opened_) log_.warning("SAVE FILE NOT FOUND! STARTING FROM FIRST-START VALUES");
  // With the flag down, WriteToJson goes through replaceBadFile, which for a missing path is a
  // plain write and makes no backup.
  fileIsGood_ = false;
  WriteToJson(firstStart_);
  readMyData = firstStart_;
  // WriteToJson has just filled dataToJson, so the two texts agree even when the write itself
  // failed.
  dataFromJson = dataToJson;
}

// The return value decides, not `out`: an unreadable text still leaves first-start values in it.
bool dataLoader::readBackup(saveData& out) {
  eng::FileRead file = platform_.readRegularFile(backupPath(), kMaxFileBytes);
  if (file.status == eng::FileRead::Status::Missing) return false;
  saveReadReport report;
  if (file.ok()) out = parseSaveText(file.text, firstStart_, &report);
  if (file.ok() && report.outcome != saveReadReport::Outcome::Unreadable) {
    if (!report.repaired.empty())
      log_.warning("SAVE BACKUP DAMAGED, FIRST-START VALUES FOR: " + joinKeys(report.repaired));
    if (!report.held.empty()) log_.warning("SAVE BACKUP OUT OF RANGE, HELD AT THE LIMIT: " + joinKeys(report.held));
    return true;
  }
  // The next save would replace it: keep it where nothing writes.
  std::string aside = freeAsideName(backupPath());
  bool moved = !aside.empty() && platform_.moveAside(backupPath(), aside);
  log_.warning("SAVE BACKUP UNREADABLE (" + (file.ok() ? report.reason : file.error) + "), " +
               (moved ? "KEPT AS " + aside : "LEFT AS IT IS"));
  return false;
}

void dataLoader::recover(const std::string& reason, bool missing) {
  log_.warning(missing ? std::string("SAVE FILE MISSING, A BACKUP IS THERE") : "SAVE FILE UNREADABLE (" + reason + ")");
  fileIsGood_ = false;
  saveData restored = firstStart_;
  bool fromBackup = readBackup(restored);
  // The record in memory is settled before anything is written, so play can go on even if the disk
  // refuses the file.
  readMyData = fromBackup ? restored : firstStart_;
  dataFromJson = saveToText(readMyData);
  if (!fromBackup) log_.warning("NO USABLE BACKUP: SAVE FILE STARTS AGAIN FROM FIRST-START VALUES");
  Replaced r = replaceBadFile(dataFromJson);
  std::string kept = r.keptAs.empty() ? "" : ", THE BAD ONE KEPT AS " + r.keptAs;
  // The flag stays false on this path, so the next WriteToJson tries replaceBadFile again and the
  // backup is not replaced by a bad file.
  if (!r.ok) {
    log_.warning("SAVE FILE NOT RESTORED (" + r.why + ")" + kept + ": PLAYING ON FROM " +
                 (fromBackup ? "THE BACKUP, WHICH STAYS AS IT IS" : "FIRST-START VALUES") +
                 "; THE NEXT SAVE TRIES AGAIN");
    return;
  }
  fileIsGood_ = true;
  if (fromBackup)
    log_.warning("SAVE FILE RESTORED FROM BACKUP" + kept);
  else if (!kept.empty())
    log_.warning("SAVE FILE WRITTEN WITH FIRST-START VALUES" + kept);
}

// Puts `text` at filePath while whatever is there now is kept under a new
// name. A regular file keeps its name until the new content is durable; a
// directory, link or FIFO (nothing to read there, and a rename could not
// replace it) is moved aside first.
dataLoader::Replaced dataLoader::replaceBadFile(const std::string& text) {
  Replaced r;
  eng::PathKind k = platform_.pathKind(filePath);
  if (k == eng::PathKind::Missing) {
    r.ok = platform_.writeFile(filePath, text);
  } else if (std::string aside = freeAsideName(filePath); aside.empty()) {
    r.why = std::to_string(kMaxKeptAside) + " UNREADABLE COPIES ARE KEPT ALREADY, REMOVE SOME";
    return r;
  } else {
    r.ok = k == eng::PathKind::Regular
               ? platform_.writeFileKeepingOld(filePath, text, aside)
               : platform_.moveAside(filePath, aside) && platform_.writeFile(filePath, text);
    // A failed attempt may still have moved the old file, for example when moveAside worked and
    // writeFile did not. The name was free before, so finding something there means the old
    // content went to it.
    if (r.ok || platform_.pathKind(aside) != eng::PathKind::Missing) r.keptAs = aside;
  }
  if (!r.ok) r.why = platform_.lastError();
  return r;
}

void dataLoader::repair(const saveReadReport& report) {
  if (!report.repaired.empty()) log_.warning("SAVE DATA REPAIRED, FIRST-START VALUES FOR: " + joinKeys(report.repaired));
  if (!report.held.empty()) log_.warning("SAVE DATA OUT OF RANGE, HELD AT THE LIMIT: " + joinKeys(report.held));
  std::string text = saveToText(readMyData);
  Replaced r = replaceBadFile(text);
  // After a failure the damaged file is still in place, and the false flag keeps the next save
  // from turning it into the backup.
  fileIsGood_ = r.ok;
  if (r.ok) {
    dataFromJson = text;
    log_.warning("SAVE FILE REWRITTEN, THE DAMAGED ORIGINAL KEPT AS " + r.keptAs);
    return;
  }
  log_.warning("SAVE FILE NOT REPAIRED ON DISK (" + r.why +
               "): THE DAMAGED FILE STAYS AND IS KEPT ASIDE AT THE NEXT SAVE");
}

dataLoader::Replaced dataLoader::writeOnce() {
  Replaced r;
  // Only a good file may rotate into the backup; rotating a damaged one would destroy the last
  // good copy.
  if (fileIsGood_) {
    r.ok = platform_.writeFileKeepingBackup(filePath, dataToJson, backupPath());
    if (!r.ok) r.why = platform_.lastError();
  } else {
    r = replaceBadFile(dataToJson);
  }
  return r;
}

// Touches writeMyData and dataToJson but not readMyData, which changes only when the file is read
// again. On failure fileIsGood_ keeps its value, so the next save takes the same route.
bool dataLoader::WriteToJson(const saveData& _data) {
  writeMyData = _data;
  dataToJson = saveToText(_data);
  Replaced r = writeOnce();
  // Something put in the way since the start: moved aside, the save goes again once.
  if (!r.ok && clearWayForSaves()) r = writeOnce();
  if (!r.keptAs.empty()) log_.warning("THE SAVE FILE IT REPLACED IS KEPT AS " + r.keptAs);
  if (r.ok) {
    fileIsGood_ = true;
    return true;
  }
  log_.warning("SAVE FILE WRITE FAILED (" + r.why + "), THE PREVIOUS FILE IS KEPT; WRITING AGAIN AT THE NEXT SAVE");
  return false;
}

saveData dataLoader::GetMyData() {
  // Goes back to the disk on each call, so a repair or recovery, with its writes and warnings, can
  // also happen here.
  ReadFromJson();
  return readMyData;
}

bool dataLoader::DeleteSaveFile() {
  bool hasFile = platform_.pathKind(filePath) != eng::PathKind::Missing;
  bool hasBackup = platform_.pathKind(backupPath()) != eng::PathKind::Missing;
  if (!hasFile && !hasBackup) {
    log_.warning("SAVE FILE NOT FOUND!");
    // Nothing to delete counts as success.
    return true;
  }
  // Lowered before the first deletion, so that even after a partial one the next save does not
  // make a backup of what is left.
  fileIsGood_ = false;
  // The order and the short circuit both matter: if the backup cannot be deleted, the main file is
  // not touched. With the main file gone and the backup left, readMissing would restore the old
  // progress.
  if ((hasBackup && !platform_.deleteFile(backupPath())) || (hasFile && !platform_.deleteFile(filePath))) {
    log_.warning("SAVE FILE NOT DELETED (" + platform_.lastError() + ")");
    return false;
  }
  log_.warning("SAVE FILE SUCCESFULLY DELETED!");
  return true;
}
