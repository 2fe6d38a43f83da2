/*
 * Replaces UI panels with versions that record calls instead of doing the panel's work. Each
 * override turns its call into one text line in a callLog, and a test then looks for lines by
 * exact text or by prefix. Panels given the same log share one list, which also shows the order of
 * calls across panels. The log pointer starts null and is used unchecked, so it must be set before
 * the first recorded call. None of the overrides calls its base method.
 */
#pragma once
// Panels that write down every call the UI manager makes on them, so a test
// can see which panel operation ran with which values.
#include <sstream>
#include <string>
#include <vector>

#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/buttonPanelUI.h"
#include "game/merge/mergePanelUI.h"
#include "game/merge/moneyPanelUI.h"
#include "game/merge/raceAvailablePageUI.h"
#include "game/progress/levelSettingsSO.h"
#include "game/ui/raceDebugPanelUI.h"
#include "game/ui/raceLinePanelUI.h"
#include "game/ui/raceTextPanelUI.h"
#include "game/ui/speedomentrUI.h"
#include "game/ui/timerPanelUI.h"
#include "game/ui/tutorPanelUI.h"
#include "game/ui/winPanelUI.h"

// Keeps calls as text in the order they were made. Nothing here clears the list, so a test that
// wants only later calls must empty lines itself.
struct callLog {
  std::vector<std::string> lines;
  template <class... A>
  void add(const std::string& name, const A&... args) {
    std::ostringstream s;
    s << name << "(";
    // Empty for the first argument and a comma afterwards. A call without arguments never reads
    // it, hence the attribute.
    [[maybe_unused]] const char* sep = "";
    ((s << sep << args, sep = ","), ...);
    s << ")";
    lines.push_back(s.str());
  }
  // The whole line must match, arguments and brackets included, so a call without arguments is
  // found as "buttons.Init()".
  bool has(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  // Calls whose text starts with the prefix.
  std::vector<std::string> of(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

// States are logged as their integer values, so expected lines need the number and not the
// enumerator's name.
struct spyTutorPanel : tutorPanelUI {
  callLog* log = nullptr;
  void ActivateTutor(tutorState s) override { log->add("tutor.ActivateTutor", static_cast<int>(s)); }
  void ActivateWorldTutor(const std::shared_ptr<worldTutorContainer>& c) override {
    // A null container is logged as -1 instead of being dereferenced.
    log->add("tutor.ActivateWorldTutor", c ? static_cast<int>(c->myState) : -1);
  }
  void DeactivateTutor(tutorState s) override { log->add("tutor.DeactivateTutor", static_cast<int>(s)); }
  void SetState(tutorState s) override { log->add("tutor.SetState", static_cast<int>(s)); }
};

struct spyButtonPanel : buttonPanelUI {
  callLog* log = nullptr;
  // The pointer from the latest Init, kept for comparison because the log line leaves it out. It
  // is not owned.
  levelManager* given = nullptr;
  void Init(levelManager* l) override {
    given = l;
    log->add("buttons.Init");
  }
  void ActivateButton(bool a) override { log->add("buttons.ActivateButton", a); }
  void UpdateButtons() override { log->add("buttons.UpdateButtons"); }
};

struct spyMoneyPanel : moneyPanelUI {
  callLog* log = nullptr;
  // Put before each logged call so that several money panels can share one log. It must be set
  // before use, or lines start with a bare dot.
  std::string name;
  void Init() override { log->add(name + ".Init"); }
  void SetMoney() override { log->add(name + ".SetMoney"); }
  void UpdateMoney(float p) override { log->add(name + ".UpdateMoney", p); }
  void IncreaseMoney(int32_t n, int32_t a) override { log->add(name + ".IncreaseMoney", n, a); }
};

struct spySpeedPanel : speedomentrUI {
  callLog* log = nullptr;
  void Init(float m) override { log->add("speed.Init", m); }
  void ActivateSpeed(int s, int n, bool b, bool m) override { log->add("speed.ActivateSpeed", s, n, b, m); }
  void SpeedUpdate(float s, float n) override { log->add("speed.SpeedUpdate", s, n); }
  void SetNitroColor(bool r) override { log->add("speed.SetNitroColor", r); }
  void MakeNitroTap() override { log->add("speed.MakeNitroTap"); }
  void ActivateRace(bool a) override { log->add("speed.ActivateRace", a); }
};

struct spyTimerPanel : timerPanelUI {
  callLog* log = nullptr;
  void ActivateTimer(int n, float t) override { log->add("timer.ActivateTimer", n, t); }
};

struct spyRaceTextPanel : raceTextPanelUI {
  callLog* log = nullptr;
  void Init() override { log->add("raceText.Init"); }
  void ActivatePanelText(float t, const std::string& a, const std::string& b) override {
    log->add("raceText.ActivatePanelText", t, a, b);
  }
  void DeactivatePanelText() override { log->add("raceText.DeactivatePanelText"); }
};

struct spyRaceLinePanel : raceLinePanelUI {
  callLog* log = nullptr;
  void Init(int n) override { log->add("raceLine.Init", n); }
  void ActivateLine(bool a) override { log->add("raceLine.ActivateLine", a); }
  // Only the number of positions is logged, so three racers give "raceLine.UpdateRaceLine(3)"
  // whatever their values.
  void UpdateRaceLine(const std::vector<float>& p) override { log->add("raceLine.UpdateRaceLine", p.size()); }
};

struct spyRaceAvailablePage : raceAvailablePageUI {
  callLog* log = nullptr;
  // Holds the callback from the latest ActivatePage. The spy never runs it, so a test must call it
  // to play the closing of the page.
  myCallback onClose;
  void ActivatePage(const myCallback& cb) override {
    onClose = cb;
    log->add("racePage.ActivatePage");
  }
};

struct spyBikeAvailablePage : bikeAvailablePageUI {
  callLog* log = nullptr;
  // Kept out of the log line, which holds only the sprite and the multiplier. A second activation
  // replaces it.
  myCallback onClose;
  void ActivatePage(const myCallback& cb, const std::string& sprite, float mult) override {
    onClose = cb;
    log->add("bikePage.ActivatePage", sprite, mult);
  }
};

struct spyMergePanel : mergePanelUI {
  callLog* log = nullptr;
  void AvailableActivation() override { log->add("merge.AvailableActivation"); }
};

struct spyWinPanel : winPanelUI {
  callLog* log = nullptr;
  void ActivatePanel(int32_t p, int32_t r) override { log->add("win.ActivatePanel", p, r); }
};

struct spyRaceDebugPanel : raceDebugPanelUI {
  callLog* log = nullptr;
  // Records just the race name from the settings, enough to tell which level was passed.
  void Init(const levelSettingsSO& l) override { log->add("raceDebug.Init", l.raceName); }
  void UpdateEnemyParams(const std::vector<DebugEnemyParamsContainer>& c) override {
    // The list is logged by its size, while the hero below is logged by name.
    log->add("raceDebug.UpdateEnemyParams", c.size());
  }
  void UpdateHeroParams(const DebugEnemyParamsContainer& c) override { log->add("raceDebug.UpdateHeroParams", c.name); }
};
