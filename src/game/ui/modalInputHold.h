#pragma once

namespace eng {
class Engine;
}
class inputManager;

// The game's touch input held while a modal card is up (so a press on the
// card never reaches the road or the desk) and handed back only once the
// press that closed the card has lifted: handed back at once, its release
// would land on the road as a tap. Only input it switched off comes back on.
class modalInputHold {
 public:
  void hold(inputManager* _im);
  // Now if no finger is on the screen, else at the update after it lifts.
  void release(eng::Engine& _engine, inputManager* _im);
  void update(eng::Engine& _engine, inputManager* _im);

 private:
  static bool pointerIdle(eng::Engine& _engine);
  void set(inputManager* _im, bool _hold);
  bool held_ = false;
  bool releasePending_ = false;
};
