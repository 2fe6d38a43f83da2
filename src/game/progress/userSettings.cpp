#include "game/progress/userSettings.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace {

// A file of thousands of unknown keys still warns in one short line.
std::string listKeys(const std::vector<std::string>& keys) {
  constexpr size_t kShown = 5;
  std::string out;
  for (size_t i = 0; i < keys.size() && i < kShown; ++i) out += (i ? ", " : "") + keys[i];
  if (keys.size() > kShown) out += " AND " + std::to_string(keys.size() - kShown) + " MORE";
  return out;
}

}  // namespace

userSettingsData parseUserSettings(const std::string& text, userSettingsReport* report) {
  userSettingsReport local;
  userSettingsReport& r = report ? *report : local;
  r = {};
  std::string err;
  // Three flat keys: anything nested is not a settings file.
  auto j = eng::parseJson(text, &err, 4);
  if (!j || !j->is_object()) {
    r.unreadable = true;
    r.reason = j ? "not a JSON object" : err;
    return {};
  }
  userSettingsData out;
  std::vector<eng::JsonIssue> issues;
  eng::fromJson(*j, out, issues);
  for (const eng::JsonIssue& i : issues)
    (i.kind == eng::JsonIssue::Kind::Extra ? r.ignored : r.defaulted).push_back(i.path);
  return out;
}

std::string userSettingsToText(const userSettingsData& data) { return eng::dumpCompact(eng::toJson(data)); }

userSettings::userSettings(eng::Platform& platform, eng::Log& log)
    : platform_(platform), log_(log), path_(platform.persistentDataPath() + "/" + kFileName) {
  Load();
}

void userSettings::warnDefaults(const std::string& why) {
  log_.warning("SETTINGS FILE " + why + "; DEFAULTS ARE USED");
}

void userSettings::Load() {
  data_ = {};
  fileIsGood_ = false;
  eng::FileRead file = platform_.readRegularFile(path_, kMaxFileBytes);
  // No file yet is every player's first start (and every start until a switch
  // is changed): a note, not a warning that would repeat at each scene load.
  if (file.status == eng::FileRead::Status::Missing) {
    log_.info("SETTINGS FILE NOT FOUND AT " + path_ + "; DEFAULTS ARE USED");
    return;
  }
  if (!file.ok()) return warnDefaults("UNREADABLE (" + path_ + ": " + file.error + ")");
  userSettingsReport report;
  userSettingsData got = parseUserSettings(file.text, &report);
  if (report.unreadable) return warnDefaults("UNREADABLE (" + path_ + ": " + report.reason + ")");
  data_ = got;
  if (!report.defaulted.empty()) warnDefaults("HAS MISSING OR MISTYPED KEYS (" + listKeys(report.defaulted) + ")");
  if (!report.ignored.empty()) log_.warning("SETTINGS FILE HAS UNKNOWN KEYS, IGNORED: " + listKeys(report.ignored));
  fileIsGood_ = report.clean();
}

bool userSettings::Save(const userSettingsData& choices) {
  data_ = choices;
  clearWayForSave();
  const std::string text = userSettingsToText(choices);
  const bool ok = fileIsGood_ ? platform_.writeFileKeepingBackup(path_, text, backupPath()) : replaceBroken(text);
  if (!ok) {
    log_.warning("SETTINGS FILE WRITE FAILED (" + platform_.lastError() +
                 "); THE CHOICES HOLD UNTIL THE GAME CLOSES, THE NEXT CHANGE TRIES AGAIN");
    return false;
  }
  fileIsGood_ = true;
  return true;
}

// Whatever stands at the name now was never read whole and clean: it moves to
// a name of its own before (a regular file: as) the new content takes its
// place. A missing file is simply written.
bool userSettings::replaceBroken(const std::string& text) {
  const eng::PathKind kind = platform_.pathKind(path_);
  if (kind == eng::PathKind::Missing) return platform_.writeFile(path_, text);
  const std::string aside = freeAsideName();
  if (aside.empty()) {
    log_.warning("SETTINGS FILE IS BROKEN AND " + std::to_string(kMaxKeptAside) +
                 " BROKEN COPIES ARE KEPT ALREADY: REMOVE SOME FROM " + platform_.persistentDataPath());
    return false;
  }
  const bool ok = kind == eng::PathKind::Regular
                      ? platform_.writeFileKeepingOld(path_, text, aside)
                      : platform_.moveAside(path_, aside) && platform_.writeFile(path_, text);
  if (platform_.pathKind(aside) != eng::PathKind::Missing)
    log_.warning(std::string("SETTINGS FILE REPLACED, THE BROKEN ONE (") + eng::describe(kind) + ") KEPT AS " + aside);
  return ok;
}

void userSettings::clearWayForSave() {
  for (const eng::Platform::InTheWay& w : platform_.clearWayForWrites(path_, backupPath(), kMaxKeptAside))
    log_.warning("SETTINGS " + w.path + " IS " + eng::describe(w.kind) +
                 (w.keptAs.empty() ? ", NOT MOVED ASIDE (" + w.error + ")" : ", KEPT AS " + w.keptAs));
}

std::string userSettings::freeAsideName() const { return platform_.freeAsideName(path_, kMaxKeptAside); }
