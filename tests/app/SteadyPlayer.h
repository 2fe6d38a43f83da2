#pragma once
// A steady player in the lobby, through the same input a finger gives: taps
// over the road beside the bike (about four a second), fits every part that
// improves the bike, merges every equal pair, buys a part whenever the money
// and a free cell allow, buys income when the desk is full, and closes unlock
// pages at once. It finds the scene's objects afresh each turn, so it plays
// on across scene reloads.
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/merge/bikeAvailablePageUI.h"
#include "game/merge/mergeSystem.h"
#include "game/merge/raceAvailablePageUI.h"
#include "game/progress/gameplaySettingsSO.h"
#include "game/progress/playerManager.h"
#include "game/ui/uiManager.h"

class SteadyPlayer {
 public:
  // Over the road beside the bike: no desk part, no button, no dial.
  static constexpr const char* kTap = "tap 150 640";

  struct Counts {
    int spawns = 0, merges = 0, fits = 0, incomes = 0;
  };

  SteadyPlayer(eng::Engine& e, const gameplaySettingsSO& gs, std::function<void(const std::string&)> line)
      : e_(e), gs_(gs), line_(std::move(line)) {}

  bool pageUp() const {
    uiManager* um = first<uiManager>();
    return um && (um->raceAvailablePage->gameObject().activeInHierarchy() ||
                  um->bikeAvailablePage->gameObject().activeInHierarchy());
  }

  // One turn: a page closed, then at most one of fit, merge, buy; then two
  // taps a quarter second apart. Returns what it did, or "" for nothing.
  std::string turn() {
    std::string did;
    if (pageUp()) {
      // The page ignores touches for a moment so a tap meant for the ride does not close it unseen.
      wait(0.6f);
      line_(kTap);
      did = "closed an unlock page; ";
    }
    did += act();
    for (int k = 0; k < 2; ++k) {
      line_(kTap);
      wait(0.25f);
    }
    return did;
  }

  Counts counts;

 private:
  template <typename T>
  T* first() const {
    auto all = e_.findComponents<T>();
    return all.empty() ? nullptr : all.front();
  }
  void wait(float seconds) { line_("wait " + std::to_string(seconds)); }
  static int parts(const mergeSystem& desk) {
    int n = 0;
    for (const auto& c : desk.describeCells()) n += c.haveDetail;
    return n;
  }

  std::string act() {
    mergeSystem* desk = first<mergeSystem>();
    playerManager* pm = first<playerManager>();
    if (!desk || !pm) return "";
    const auto cells = desk->describeCells();
    // Fit first: a better part on the bike pays at once.
    for (const auto& c : cells)
      if (c.haveDetail && desk->CheckToAddDetail(c.kind, c.level)) {
        line_("drag " + c.name + " bikeDropZone 0.3");
        ++counts.fits;
        return "fitted " + c.name;
      }
    for (size_t i = 0; i < cells.size(); ++i)
      for (size_t j = i + 1; j < cells.size(); ++j)
        if (cells[i].haveDetail && cells[j].haveDetail && cells[i].kind == cells[j].kind &&
            cells[i].level == cells[j].level) {
          const int before = parts(*desk);
          line_("drag " + cells[i].name + " " + cells[j].name + " 0.3");
          wait(0.3f);
          if (parts(*desk) < before) {
            ++counts.merges;
            return "merged " + cells[i].name + " into " + cells[j].name;
          }
        }
    if (pm->money() >= gs_.GetSpawnPrice(pm->spawnLevel()) && desk->CheckFreeSpace()) {
      line_("click spawnButton");
      ++counts.spawns;
      return "bought a part";
    }
    if (!desk->CheckFreeSpace() && pm->money() >= gs_.GetIncomePrice(pm->incomeLevel())) {
      line_("click incomeButton");
      ++counts.incomes;
      return "bought income";
    }
    return "";
  }

  eng::Engine& e_;
  const gameplaySettingsSO& gs_;
  std::function<void(const std::string&)> line_;
};
