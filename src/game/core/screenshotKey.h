#pragma once
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "game/core/CallbackList.h"
#include "game/core/updateOrder.h"

// A developer key: pressing it calls the listeners bound to it in the scene
// (the game binds a screenshot saver). F12 on desktop.
class screenshotKey : public eng::Component {
 public:
  std::string keyName = "f12";
  CallbackList<> OnPressed;
  int updateOrder() const override { return gameOrder::panels; }

  void update() override;
};

// Writes a PNG of the window to the data folder when called, named by the
// moment it was taken (a second one within the same second gets -2, -3...,
// never the name of a file there or of a capture still waiting), and logs
// where it went.
class screenshotSaver : public eng::Component {
 public:
  void TakeScreenshot();
  // The path the last capture went to; empty until one succeeded.
  const std::string& lastPath() const { return lastPath_; }

 private:
  std::string lastPath_;
  std::set<std::string> asked_;  // paths asked for this run
};
