/*
 * Keeps a list of listeners for each event kind and calls them straight from the raise. Init has
 * to fill the map first, since subscribing and raising both look their list up and throw when the
 * kind is missing.
 */
#include "game/core/eventManager.h"

#include <stdexcept>
#include <string>

void eventManager::Init() { GenerateDictionary(); }

void eventManager::GenerateDictionary() {
  // Running Init again drops all subscriptions made so far.
  eventDictionary.clear();
  for (int32_t i = 0; i < gameData::kEventTypeCount; ++i)
    eventDictionary[static_cast<EventTypes>(i)] = {GameEvent::bind(this, &eventManager::DefaultEvent)};
}

void eventManager::DefaultEvent(const std::any&) {}

std::vector<GameEvent>& eventManager::listOf(EventTypes t) {
  auto it = eventDictionary.find(t);
  if (it == eventDictionary.end())
    throw std::out_of_range(std::string("event kind ") + eventName(t) + " is not in the hub (Init has not run)");
  return it->second;
}

void eventManager::UpdateListeners(bool _value, EventTypes _type, const GameEvent& _event) {
  auto& list = listOf(_type);
  if (_value) {
    list.push_back(_event);
    return;
  }
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (*it == _event) {
      // base() sits one past the element a reverse iterator names, so step on first.
      list.erase(std::next(it).base());
      return;
    }
}

void eventManager::InvokeEvent(EventTypes _type, const std::any& _data) {
  // A snapshot: listeners added or removed meanwhile count from the next raise.
  const std::vector<GameEvent> snapshot = listOf(_type);
  for (const GameEvent& e : snapshot) e(_data);
}

void eventManager::InvokeEvent(EventTypes _type) { InvokeEvent(_type, std::any()); }
