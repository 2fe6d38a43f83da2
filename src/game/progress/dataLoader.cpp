#include "game/progress/dataLoader.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace {
std::string joinKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : ", ") + k;
  return out;
}
}  // namespace

saveData parseSaveText(const std::string& text, const saveData& fallback, saveReadReport* report) {
  saveReadReport local;
  saveReadReport& r = report ? *report : local;
  r = {};
  std::string err;
  auto j = eng::parseJson(text, &err, 16);
  if (!j || !j->is_object()) {
    r.outcome = saveReadReport::Outcome::Unreadable;
    r.reason = j ? "not a JSON object" : err;
    return fallback;
  }
  saveData out = fallback;
  std::vector<eng::JsonIssue> issues;
  eng::fromJson(*j, out, issues);
  for (const auto& i : issues) {
    // Report the top-level key; a bad cell entry names the cell list.
    std::string key = i.path.substr(0, i.path.find_first_of(".["));
    auto& list = i.kind == eng::JsonIssue::Kind::Extra ? r.ignored : r.repaired;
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

void dataLoader::open() {
  filePath = platform_.persistentDataPath() + "/" + fileName;
  if (!platform_.fileExists(filePath)) WriteToJson(firstStart_);
  ReadFromJson();
}

std::string dataLoader::keepAside(const std::string& from, bool move) {
  for (int n = 1; n < 1000; ++n) {
    std::string to = filePath + ".unreadable-" + std::to_string(n);
    if (platform_.fileExists(to)) continue;  // never overwrite an older one
    if (move) {
      if (platform_.renameFile(from, to)) return to;
    } else if (auto text = platform_.readFile(from); text && platform_.writeFile(to, *text)) {
      return to;
    }
    return "";
  }
  return "";
}

void dataLoader::ReadFromJson() {
  auto text = platform_.readFile(filePath);
  saveReadReport report;
  readMyData = parseSaveText(text.value_or(""), firstStart_, &report);
  dataFromJson = text.value_or("");
  if (!text && !platform_.fileExists(filePath)) {
    // Gone since we opened it (deleted by hand): start again.
    log_.warning("SAVE FILE NOT FOUND! STARTING FROM FIRST-START VALUES");
    WriteToJson(firstStart_);
    readMyData = firstStart_;
    return;
  }
  if (report.outcome == saveReadReport::Outcome::Unreadable) {
    std::string aside = keepAside(filePath, true);
    log_.warning("SAVE FILE UNREADABLE (" + report.reason + "), KEPT AS " + (aside.empty() ? "IS" : aside));
    saveReadReport backupReport;
    auto backupText = platform_.readFile(backupPath());
    saveData fromBackup = parseSaveText(backupText.value_or(""), firstStart_, &backupReport);
    if (backupText && backupReport.outcome != saveReadReport::Outcome::Unreadable) {
      log_.warning("SAVE FILE RESTORED FROM BACKUP");
      readMyData = fromBackup;
    } else {
      log_.warning("NO USABLE BACKUP: SAVE FILE STARTS AGAIN FROM FIRST-START VALUES");
      readMyData = firstStart_;
    }
    // Only now that the bad file is aside may a new one take its name.
    if (!aside.empty()) platform_.writeFile(filePath, saveToText(readMyData));
    dataFromJson = saveToText(readMyData);
    return;
  }
  if (!report.ignored.empty()) log_.warning("SAVE DATA HAS UNKNOWN KEYS, IGNORED: " + joinKeys(report.ignored));
  if (report.outcome == saveReadReport::Outcome::Repaired) {
    std::string aside = keepAside(filePath, false);
    log_.warning("SAVE DATA REPAIRED, FIRST-START VALUES FOR: " + joinKeys(report.repaired) +
                 (aside.empty() ? "" : "; ORIGINAL KEPT AS " + aside));
    if (!aside.empty()) WriteToJson(readMyData);
  }
}

bool dataLoader::WriteToJson(const saveData& _data) {
  writeMyData = _data;
  dataToJson = saveToText(_data);
  if (platform_.writeFileKeepingBackup(filePath, dataToJson, backupPath())) return true;
  log_.warning("SAVE FILE WRITE FAILED, THE PREVIOUS FILE IS KEPT; WRITING AGAIN AT THE NEXT SAVE");
  return false;
}

saveData dataLoader::GetMyData() {
  ReadFromJson();
  return readMyData;
}

void dataLoader::DeleteSaveFile() {
  if (!platform_.fileExists(filePath)) {
    log_.warning("SAVE FILE NOT FOUND!");
    return;
  }
  platform_.deleteFile(filePath);
  // The backup goes too, or the next start would bring the old progress back.
  if (platform_.fileExists(backupPath())) platform_.deleteFile(backupPath());
  log_.warning("SAVE FILE SUCCESFULLY DELETED!");
}
