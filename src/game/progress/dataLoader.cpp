/*
 * Loads the save record at construction and again on each GetMyData, and writes it back on
 * request. A read ends in one of four ways: the text is taken as it is, repaired key by key,
 * recovered from the backup, or started afresh from firstStart_. fileIsGood_ links reading to
 * writing: while it is true, a save turns the current file into the backup; while it is false, a
 * save goes through replaceBadFile, which leaves the backup alone and keeps the old file under a
 * new name.
 */
#include "game/progress/dataLoader.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace {
// A file full of unknown keys must not turn into a warning of megabytes.
std::string joinKeys(const std::vector<std::string>& keys) {
  // With 12 keys the first ten are listed, followed by " AND 2 MORE".
  constexpr size_t kShown = 10;
  std::string out;
  for (size_t i = 0; i < keys.size() && i < kShown; ++i) out += (out.empty() ? "" : ", ") + keys[i];
  if (keys.size() > kShown) out += " AND " + std::to_string(keys.size() - kShown) + " MORE";
  return out;
}
}  // namespace

saveData parseSaveText(const std::string& text, const saveData& fallback, saveReadReport* report) {
  saveReadReport local;
  saveReadReport& r = report ? *report : local;
  // A report passed in a second time must not carry over keys or an outcome from the earlier read.
  r = {};
  std::string err;
  auto j = eng::parseJson(text, &err, 16);
  if (!j || !j->is_object()) {
    r.outcome = saveReadReport::Outcome::Unreadable;
    r.reason = j ? "not a JSON object" : err;
    return fallback;
  }
  // Reading on top of a copy of the fallback is what leaves first-start values in the keys the
  // text does not fill.
  saveData out = fallback;
  std::vector<eng::JsonIssue> issues;
  eng::fromJson(*j, out, issues);
  for (const auto& i : issues) {
    // Report the top-level key; a bad cell entry names the cell list.
    std::string key = i.path.substr(0, i.path.find_first_of(".["));
    // Unknown keys are only listed; they leave the outcome at Ok, so they alone never cause the
    // file to be rewritten.
    auto& list = i.kind == eng::JsonIssue::Kind::Extra ? r.ignored : r.repaired;
    // Only the last entry is compared, which is enough to fold a run of issues under one key:
    // paths "a[0].b" and "a[2].c" in a row give a single "a".
    if (list.empty() || list.back() != key) list.push_back(key);
  }
  if (!r.repaired.empty()) r.outcome = saveReadReport::Outcome::Repaired;
  return out;
}

std::string saveToText(const saveData& data) { return eng::dumpCompact(eng::toJson(data)); }

dataLoader::dataLoader(eng::Platform& platform, eng::Log& log, int32_t wheel, int32_t nitro, int32_t engine,
                       int32_t helmet, int32_t weapon, int32_t money)
    : platform_(platform), log_(log), firstStart_(wheel, nitro, engine, helmet, weapon, money) {
  open();
}

dataLoader::dataLoader(eng::Platform& platform, eng::Log& log) : platform_(platform), log_(log) { open(); }

// The order matters: backupPath() is built from filePath, an odd backup has to be out of the way
// before the read looks for one, and opened_ is set last so that a first start does not warn about
// a missing file.
void dataLoader::open() {
  filePath = platform_.persistentDataPath() + "/" + fileName;
  moveBackupAsideUnlessRegular();
  ReadFromJson();
  opened_ = true;
}

void dataLoader::moveBackupAsideUnlessRegular() {
  // Every save would fail to replace a folder or a FIFO there; a link is never followed.
  eng::PathKind k = platform_.pathKind(backupPath());
  if (k == eng::PathKind::Missing || k == eng::PathKind::Regular) return;
  std::string aside = freeAsideName(backupPath());
  if (!aside.empty() && platform_.moveAside(backupPath(), aside))
    log_.warning(std::string("SAVE BACKUP IS ") + eng::describe(k) + ", KEPT AS " + aside);
  else
    log_.warning(std::string("SAVE BACKUP IS ") + eng::describe(k) + " AND CANNOT BE MOVED ASIDE (" +
                 (aside.empty() ? "NO FREE NAME" : platform_.lastError()) + "): SAVES WILL FAIL UNTIL IT IS REMOVED");
}

// Gives the first unused name, so with -1 and -2 taken it returns the one ending in -3. An empty
// result means all kMaxKeptAside names are in use, and callers must then leave the path as it is.
std::string dataLoader::freeAsideName(const std::string& of) const {
  for (int n = 1; n <= kMaxKeptAside; ++n) {
    std::string to = of + ".unreadable-" + std::to_string(n);
    if (platform_.pathKind(to) == eng::PathKind::Missing) return to;  // never overwrite an older one
  }
  return "";
}

void dataLoader::ReadFromJson() {
  eng::FileRead file = platform_.readRegularFile(filePath, kMaxFileBytes);
  if (file.status == eng::FileRead::Status::Missing) return readMissing();
  if (!file.ok()) return recover(file.error, false);
  saveReadReport report;
  saveData got = parseSaveText(file.text, firstStart_, &report);
  if (report.outcome == saveReadReport::Outcome::Unreadable) return recover(report.reason, false);
  // Has to be set before repair(), which writes readMyData back out as the new file text.
  readMyData = got;
  dataFromJson = std::move(file.text);
  fileIsGood_ = true;
  if (!report.ignored.empty()) log_.warning("SAVE DATA HAS UNKNOWN KEYS, IGNORED: " + joinKeys(report.ignored));
  if (report.outcome == saveReadReport::Outcome::Repaired) repair(report);
}

void dataLoader::readMissing() {
  // A lone backup means progress existed, so it is restored rather than replaced by a first start.
  if (platform_.pathKind(backupPath()) != eng::PathKind::Missing) return recover("", true);
  // No file and no backup: the first start, or the files were deleted.
  if (opened_) log_.warning("SAVE FILE NOT FOUND! STARTING FROM FIRST-START VALUES");
  fileIsGood_ = false;
  // With fileIsGood_ false and nothing at the path, this becomes a plain write that makes no
  // backup. A failure is only logged: play goes on from first-start values and the next save tries
  // again.
  WriteToJson(firstStart_);
  readMyData = firstStart_;
  dataFromJson = dataToJson;
}

// True means `out` holds usable progress, even if some of its keys had to take first-start values.
// On false `out` is not to be relied on, and an unreadable backup has been moved aside if that was
// possible.
bool dataLoader::readBackup(saveData& out) {
  eng::FileRead file = platform_.readRegularFile(backupPath(), kMaxFileBytes);
  if (file.status == eng::FileRead::Status::Missing) return false;
  saveReadReport report;
  if (file.ok()) out = parseSaveText(file.text, firstStart_, &report);
  if (file.ok() && report.outcome != saveReadReport::Outcome::Unreadable) {
    if (report.outcome == saveReadReport::Outcome::Repaired)
      log_.warning("SAVE BACKUP DAMAGED, FIRST-START VALUES FOR: " + joinKeys(report.repaired));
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
  readMyData = fromBackup ? restored : firstStart_;
  // Memory is settled before the disk is touched, so the game has a full record to play from even
  // when the write below fails.
  dataFromJson = saveToText(readMyData);
  if (!fromBackup) log_.warning("NO USABLE BACKUP: SAVE FILE STARTS AGAIN FROM FIRST-START VALUES");
  Replaced r = replaceBadFile(dataFromJson);
  std::string kept = r.keptAs.empty() ? "" : ", THE BAD ONE KEPT AS " + r.keptAs;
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
    // For anything but a regular file the write runs only if the move succeeded, so nothing is
    // written over an entry that is still in place.
    r.ok = k == eng::PathKind::Regular
               ? platform_.writeFileKeepingOld(filePath, text, aside)
               : platform_.moveAside(filePath, aside) && platform_.writeFile(filePath, text);
    // The move can succeed and the write after it fail. The aside name was free a moment ago, so
    // finding something there now means the old entry went to it, and the caller can still report
    // where.
    if (r.ok || platform_.pathKind(aside) != eng::PathKind::Missing) r.keptAs = aside;
  }
  if (!r.ok) r.why = platform_.lastError();
  return r;
}

void dataLoader::repair(const saveReadReport& report) {
  log_.warning("SAVE DATA REPAIRED, FIRST-START VALUES FOR: " + joinKeys(report.repaired));
  std::string text = saveToText(readMyData);
  Replaced r = replaceBadFile(text);
  // On failure the damaged file stays at filePath; marking it not good makes the next save keep it
  // aside instead of turning it into the backup.
  fileIsGood_ = r.ok;
  if (r.ok) {
    dataFromJson = text;
    log_.warning("SAVE FILE REWRITTEN, THE DAMAGED ORIGINAL KEPT AS " + r.keptAs);
    return;
  }
  log_.warning("SAVE FILE NOT REPAIRED ON DISK (" + r.why +
               "): THE DAMAGED FILE STAYS AND IS KEPT ASIDE AT THE NEXT SAVE");
}

bool dataLoader::WriteToJson(const saveData& _data) {
  // writeMyData and dataToJson hold the last record handed in, whether or not it reached the disk.
  writeMyData = _data;
  dataToJson = saveToText(_data);
  Replaced r;
  if (fileIsGood_) {
    r.ok = platform_.writeFileKeepingBackup(filePath, dataToJson, backupPath());
    if (!r.ok) r.why = platform_.lastError();
  } else {
    r = replaceBadFile(dataToJson);
  }
  if (!r.keptAs.empty()) log_.warning("THE SAVE FILE IT REPLACED IS KEPT AS " + r.keptAs);
  if (r.ok) {
    fileIsGood_ = true;
    return true;
  }
  log_.warning("SAVE FILE WRITE FAILED (" + r.why + "), THE PREVIOUS FILE IS KEPT; WRITING AGAIN AT THE NEXT SAVE");
  return false;
}

// Reads the disk again on each call, so it replaces readMyData and can itself set off a recovery
// or a repair that writes files.
saveData dataLoader::GetMyData() {
  ReadFromJson();
  return readMyData;
}

bool dataLoader::DeleteSaveFile() {
  bool hasFile = platform_.pathKind(filePath) != eng::PathKind::Missing;
  bool hasBackup = platform_.pathKind(backupPath()) != eng::PathKind::Missing;
  if (!hasFile && !hasBackup) {
    log_.warning("SAVE FILE NOT FOUND!");
    return true;
  }
  // Cleared before deleting, so a file that survives a failed delete is kept aside by the next
  // save and does not become the backup.
  fileIsGood_ = false;
  // If the backup cannot be deleted, the save file is not tried and stays in place. The records
  // held in memory are not cleared either way.
  if ((hasBackup && !platform_.deleteFile(backupPath())) || (hasFile && !platform_.deleteFile(filePath))) {
    log_.warning("SAVE FILE NOT DELETED (" + platform_.lastError() + ")");
    return false;
  }
  log_.warning("SAVE FILE SUCCESFULLY DELETED!");
  return true;
}
