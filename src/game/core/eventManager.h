#pragma once
#include <any>
#include <map>
#include <vector>

#include "game/core/Callbacks.h"
#include "game/core/Roles.h"
#include "game/core/gameData.h"

// The one channel between the game's managers: listeners per event kind,
// called synchronously in the order they subscribed.
class eventManager : public iBaseGameModule {
 public:
  std::map<EventTypes, std::vector<GameEvent>> eventDictionary;

  void Init() override;
  void GenerateDictionary();
  void DefaultEvent(const std::any& _data);
  // true appends; false removes the last registration equal to _event.
  void UpdateListeners(bool _value, EventTypes _type, const GameEvent& _event);
  void InvokeEvent(EventTypes _type, const std::any& _data);
  void InvokeEvent(EventTypes _type);

 private:
  std::vector<GameEvent>& listOf(EventTypes t);
};
